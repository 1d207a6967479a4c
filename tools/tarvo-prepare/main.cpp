// tarvo-prepare NETWORK: writes the hierarchy file (CCH) of an existing
// network beside its definition file, for the exact fast queries.

#include "tools/arguments/tool_main.h"
#include "tools/tarvo-prepare/command_line.h"
#include "tools/tarvo-prepare/prepare_command.h"

int main(int argc, char** argv) {
    using tarvo::prepare::CommandLine;
    return tarvo::arguments::ToolMain<CommandLine>("tarvo-prepare", argc, argv, [](CommandLine& line) {
        return tarvo::prepare::PrepareCommand(line.definition, line.quiet).Run();
    });
}
