#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tarvo-build/network_builder.h"

namespace tarvo::build {

/// The arguments of tarvo-build:
///   tarvo-build [--miles] [--region WORD] [--quiet] EXTRACT NETWORK
/// NETWORK names the definition file; without an extension it gets ".NET".
struct CommandLine {
    /// Wrong arguments; the text says which.
    class xUsage : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    std::filesystem::path extract;
    std::filesystem::path definition;
    BuildSettings settings;
    bool quiet = false;
    bool help = false;

    /// @throws xUsage for an unknown option, a missing value or a wrong count
    ///         of names.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    static const char* Usage();
};

}  // namespace tarvo::build
