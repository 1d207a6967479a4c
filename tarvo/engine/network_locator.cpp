/*
 * Turns the name a host gives into the absolute path of an existing definition file, trying one
 * place after another and stopping at the first hit. The name is split once; the searches set the
 * directory where needed, and FindFile completes a missing extension and tests for the file.
 */
#include "tarvo/engine/network_locator.h"

#include <algorithm>
#include <cctype>

#include "tarvo/platform/paths.h"
#include "tarvo/platform/program_module.h"

namespace tarvo {

namespace {

// The unsigned char parameters keep accented letters within the range tolower accepts, and giving
// both ends makes names of different length unequal.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

/// Joins the parts and checks for the file; a name without an extension is
/// tried as ".NET" first and ".net" second (for systems whose file names are
/// case-sensitive).
std::optional<std::string> FindFile(PathParts parts) {
    if (!parts.extension.empty()) {
        const std::string path = JoinPath(parts);
        if (FileExists(path)) return AbsolutePath(path);
        return std::nullopt;
    }
    for (const char* extension : {".NET", ".net"}) {
        parts.extension = extension;
        const std::string path = JoinPath(parts);
        if (FileExists(path)) return AbsolutePath(path);
    }
    return std::nullopt;
}

/// The name's base name and extension in another directory.
std::optional<std::string> FindIn(PathParts parts, const std::string& directory) {
    // Without the trailing separator, "/data/nets" would split into the directory "/data/" and the
    // base name "nets".
    const PathParts where = SplitPath(EnsureTrailingSeparator(directory));
    // A directory in the name itself is replaced, so "maps/uk" is looked for here as "uk".
    parts.drive = where.drive;
    parts.directory = where.directory;
    return FindFile(parts);
}

}  // namespace

std::optional<std::string> CurrentDirectorySearch(const PathParts& name) {
    PathParts parts = name;
    if (parts.directory.empty()) parts.directory = CurrentDirectory();
    return FindFile(parts);
}

std::optional<std::string> ProgramDirectorySearch(const PathParts& name) { return FindIn(name, ProgramDirectory()); }

std::optional<std::string> NetpathSearch(const PathParts& name) {
    const auto netpath = Environment("NETPATH");
    if (!netpath) return std::nullopt;
    return FindIn(name, *netpath);
}

std::optional<std::string> LocateNetwork(const std::string& name, const std::string& currentPath) {
    const PathParts wanted = SplitPath(name);
    // The extension is not compared and the disk is not searched: with "/nets/uk.net" open, "UK"
    // gives that path even if the current directory holds a file of that name.
    if (!name.empty() && wanted.drive.empty() && wanted.directory.empty() && !currentPath.empty() &&
        SameIgnoringCase(wanted.baseName, SplitPath(currentPath).baseName)) {
        return currentPath;
    }
    if (auto found = CurrentDirectorySearch(wanted)) return found;
    if (auto found = ProgramDirectorySearch(wanted)) return found;
    return NetpathSearch(wanted);
}

}  // namespace tarvo
