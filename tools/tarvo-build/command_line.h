#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/arguments/tool_arguments.h"
#include "tools/arguments/usage_error.h"
#include "tools/tarvo-build/network_builder.h"

namespace tarvo::build {

/// The arguments of tarvo-build:
///   tarvo-build [--miles] [--region WORD] [--speeds FILE] [--quiet] [--overwrite] [--no-hierarchy]
///               EXTRACT NETWORK
/// NETWORK names the definition file; without an extension it gets ".NET".
struct CommandLine {
    using xUsage = arguments::xUsage;
    using Request = arguments::Request;

    Request request = Request::kWork;
    std::filesystem::path extract;
    std::filesystem::path definition;
    /// The speeds file to read, empty for the built-in speeds.
    std::filesystem::path speeds;
    BuildSettings settings;
    bool quiet = false;
    /// Replace an existing network; without it one is refused.
    bool overwrite = false;
    /// Write no hierarchy file (NAME.CCH) beside the network.
    bool noHierarchy = false;

    /// @throws xUsage for an unknown option, a missing value, a wrong count
    ///         of names, a region that is not one short word, or a network
    ///         name without a file name of its own.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    /// The text --help prints.
    static std::string Help();
    /// The line --version prints.
    static std::string Version();
};

}  // namespace tarvo::build
