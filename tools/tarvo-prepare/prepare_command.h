#pragma once

#include <filesystem>

namespace tarvo::prepare {

/// Makes the hierarchy file (.CCH) of one network beside its definition
/// file: loads the node and link files, builds the turn graph, orders and
/// contracts it, checks the result and writes it. Phases are shown on
/// standard error (a bar on a terminal), the summary on standard output.
class PrepareCommand {
public:
    /// A definition named without an extension is name.NET, or name.net
    /// when only that exists.
    PrepareCommand(std::filesystem::path definition, bool quiet);

    /// False, with the reason on standard error, when the network cannot be
    /// read, its banned turns cannot be followed or the file not written.
    bool Run() const;

private:
    std::filesystem::path m_definition;
    bool m_quiet;
};

}  // namespace tarvo::prepare
