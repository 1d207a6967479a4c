#pragma once

#include <optional>
#include <string>

#include "tarvo/platform/paths.h"

namespace tarvo {

/// Finds a network definition file by the name a host gives: the network
/// open already (same base name, no directory given), then the current
/// directory, the host program's directory and the directory in NETPATH.
/// A name without an extension is tried with ".NET", then ".net". The path
/// found is absolute and keeps its letter case.
std::optional<std::string> LocateNetwork(const std::string& name, const std::string& currentPath);

/// The single searches, each given the name as split once by SplitPath and
/// giving the path of an existing file or nothing.
std::optional<std::string> CurrentDirectorySearch(const PathParts& name);
std::optional<std::string> ProgramDirectorySearch(const PathParts& name);
std::optional<std::string> NetpathSearch(const PathParts& name);

}  // namespace tarvo
