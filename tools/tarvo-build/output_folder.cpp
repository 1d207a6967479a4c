/*
 * Turns three refusals into xOutputFolder: a folder that cannot be looked up, a path that is no
 * folder, and a folder that takes no new file.
 */
#include "tools/tarvo-build/output_folder.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <unistd.h>

#include "tools/netwriter/file_error.h"

namespace tarvo::build {

void CheckOutputFolder(const std::filesystem::path& definitionPath) {
    // A bare file name has an empty parent path, so the current folder stands in.
    const std::filesystem::path folder =
        definitionPath.has_parent_path() ? definitionPath.parent_path() : std::filesystem::path(".");
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (error) throw xOutputFolder(netwriter::FileError("write in the folder", folder, error.value()));
    if (!std::filesystem::is_directory(status)) {
        throw xOutputFolder(netwriter::FileError("write in the folder", folder, ENOTDIR));
    }
    // mkstemp writes the unique name over the six X characters, so unlink below removes that very
    // file.
    std::string probe = (folder / ".tarvo-build-XXXXXX").string();
    const int descriptor = ::mkstemp(probe.data());
    if (descriptor < 0) throw xOutputFolder(netwriter::FileError("write in the folder", folder));
    ::close(descriptor);
    ::unlink(probe.c_str());
}

}  // namespace tarvo::build
