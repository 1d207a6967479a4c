#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/arguments/tool_arguments.h"
#include "tools/arguments/usage_error.h"

namespace tarvo::prepare {

/// The arguments of tarvo-prepare:
///   tarvo-prepare [--quiet] NETWORK
/// NETWORK names the definition file; a name without an extension is
/// name.NET, or name.net when only that exists, as the engine finds it.
struct CommandLine {
    using xUsage = arguments::xUsage;
    using Request = arguments::Request;

    Request request = Request::kWork;
    std::filesystem::path definition;
    bool quiet = false;

    /// @throws xUsage for an unknown option, a flag given a value, or not
    ///         exactly one network.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    /// The text --help prints.
    static std::string Help();
    /// The line --version prints.
    static std::string Version();
};

}  // namespace tarvo::prepare
