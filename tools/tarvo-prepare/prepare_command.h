#pragma once

#include <filesystem>

namespace tarvo::prepare {

/// Makes the hierarchy file (.CCH) of one network beside its definition
/// file (PrepareHierarchyFile). Phases are shown on standard error (a bar on
/// a terminal), the summary on standard output.
class PrepareCommand {
public:
    PrepareCommand(std::filesystem::path definition, bool quiet);

    /// False, with the reason on standard error, when the network cannot be
    /// read, its banned turns cannot be followed or the file not written.
    bool Run() const;

private:
    std::filesystem::path m_definition;
    bool m_quiet;
};

}  // namespace tarvo::prepare
