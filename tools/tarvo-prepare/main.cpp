// tarvo-prepare NETWORK: writes the hierarchy file (CCH) of an existing
// network beside its definition file, for the exact fast queries.

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/tarvo-prepare/prepare_command.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orders and contracts the turns of a network and writes its hierarchy file (.CCH) beside it.",
                 "tarvo-prepare"};
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("--version", std::string("tarvo-prepare ") + TARVO_VERSION, "Print the version and exit");
    std::string definition;
    bool quiet = false;
    app.add_option("NETWORK", definition,
                   "The network definition file (a name without an extension is tried as name.NET, then name.net); its "
                   ".NOD and "
                   ".LNK files are read and the .CCH file written")
        ->required()
        ->option_text(" ");
    app.add_flag("-q,--quiet", quiet, "Show no progress");
    app.footer(
        "Exit status: 0 when the hierarchy file was written, 1 when the network cannot be read or its "
        "banned turns cannot be followed or the file cannot be written, 2 for wrong arguments.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return kSuccess;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return kSuccess;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "tarvo-prepare: %s\nTry tarvo-prepare --help for the arguments.\n", error.what());
        return kUsageError;
    }
    return tarvo::prepare::PrepareCommand(definition, quiet).Run() ? kSuccess : kFailure;
}
