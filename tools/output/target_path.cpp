/*
 * Wraps the file system steps behind a replaced file, once for Windows and once for POSIX, chosen
 * when compiling. The functions share no state, and each closes the descriptor it opens before
 * returning. A new file is made with CreateNew, filled by the caller, then passed to FlushToDisk
 * and last to MoveOver.
 */
#include "tools/output/target_path.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarvo::output {

namespace fs = std::filesystem;

// Looks at the path without following a link, so a link to a regular file is kOther. A status that
// cannot be read throws nothing and also ends as kOther.
TargetKind KindOf(const std::string& path) {
    std::error_code error;
    const fs::file_status own = fs::symlink_status(path, error);
    if (own.type() == fs::file_type::not_found) return TargetKind::kMissing;
    if (own.type() == fs::file_type::regular) return TargetKind::kRegular;
    if (own.type() == fs::file_type::directory) return TargetKind::kFolder;
    // A link to a folder is a folder; any other link is written through
    // (one that leads nowhere fails the permission check).
    if (own.type() == fs::file_type::symlink && fs::is_directory(path, error)) return TargetKind::kFolder;
    return TargetKind::kOther;
}

#ifdef _WIN32

int WritePermission(const std::string& path) { return ::_access(path.c_str(), 2) == 0 ? 0 : errno; }

int CreateNew(const std::string& path) {
    const int fd = ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return errno;
    return ::_close(fd) == 0 ? 0 : errno;
}

int FlushToDisk(const std::string& path) {
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return errno;
    const int flushed = ::_commit(fd) == 0 ? 0 : errno;
    const int closed = ::_close(fd) == 0 ? 0 : errno;
    // The flush's error is saved before closing can change errno, and it wins over the close's.
    return flushed != 0 ? flushed : closed;
}

int MoveOver(const std::string& from, const std::string& to) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    // Win32 calls do not report through errno, so the error is mapped to an errno value here.
    return ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

#else

int WritePermission(const std::string& path) { return ::access(path.c_str(), W_OK) == 0 ? 0 : errno; }

int CreateNew(const std::string& path) {
    // 0666 before the umask, as for any file the user's programs make.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    return ::close(fd) == 0 ? 0 : errno;
}

int FlushToDisk(const std::string& path) {
    // Opened without O_TRUNC, so the bytes already written stay.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int flushed = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return flushed != 0 ? flushed : closed;
}

int MoveOver(const std::string& from, const std::string& to) {
    // rename cannot cross file systems, so both paths must be on the same one.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

#endif

}  // namespace tarvo::output
