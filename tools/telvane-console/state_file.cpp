/*
 * Loads and replaces one small binary file as a whole. Write takes one of two routes: a missing or
 * regular file is replaced through a temporary file and a rename, while anything else is written
 * in place. The temporary name carries the writer's process id, by which RemoveLeftovers later
 * tells an abandoned file from one still in use. Read and Write report failures as text for the
 * caller, whereas RemoveLeftovers stays silent.
 */
#include "tools/telvane-console/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace telvane::console {

namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::strerror(error); }

// Writes all of `bytes` to `fd`, through interrupted and short writes.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part of the data: if 6 of 10 bytes go out, the next turn starts at
        // offset 6 with 4 left.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string StateFile::DefaultPath() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    // Only an absolute path is accepted, so an empty or relative value falls through to HOME.
    if (stateHome != nullptr && stateHome[0] == '/') {
        return (fs::path(stateHome) / "telvane" / "console.state").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return (fs::path(home) / ".local" / "state" / "telvane" / "console.state").string();
    }
    return {};
}

bool StateFile::Exists() const {
    std::error_code error;
    return fs::exists(m_path, error);
}

std::optional<std::vector<std::uint8_t>> StateFile::Read(std::string& error) const {
    std::error_code code;
    // Links are followed, so a link to a regular file can be read. A FIFO is turned away before
    // the open, which could wait for a writer.
    if (!fs::is_regular_file(m_path, code)) {
        error = code ? code.message() : "not a regular file";
        return std::nullopt;
    }
    // Far more than any console state: a file this size is something else.
    constexpr std::uintmax_t kLargestState = 16u << 20;
    // The limit is 16,777,216 bytes, and a file of exactly that size passes. If the size cannot be
    // found, file_size returns the largest value of its type, so that case is refused here too.
    if (fs::file_size(m_path, code) > kLargestState) {
        error = "too large for a console state";
        return std::nullopt;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        error = Reason(errno);
        return std::nullopt;
    }
    // Stream buffer iterators copy every byte, whitespace included. The extra parentheses keep
    // this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = Reason(errno);
        return std::nullopt;
    }
    return bytes;
}

std::string StateFile::LeftoverPrefix() const { return "." + fs::path(m_path).filename().string() + "."; }

void StateFile::RemoveLeftovers() const {
    const fs::path path(m_path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = LeftoverPrefix();
    std::error_code code;
    // A folder that cannot be opened yields the end iterator, so a missing one simply means no
    // work.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        // ".console.state.PID.XXXXXX": the writer's process id, then mkstemp's
        // six characters. A writer still running keeps its file.
        char* after = nullptr;
        // For ".console.state.4321.aB3xYz" the prefix is 15 characters long, the number read is
        // 4321, and `after` points at ".aB3xYz", leaving six characters past the dot. Zero and
        // negative numbers are skipped because kill would take them as process groups.
        const long pid = std::strtol(name.c_str() + prefix.size(), &after, 10);
        if (pid <= 0 || *after != '.' || std::strlen(after + 1) != 6) {
            continue;
        }
        // Signal 0 delivers nothing and only tests whether the process exists. A failure such as
        // EPERM means it does exist, so only ESRCH allows the removal.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            fs::remove(it->path(), code);
        }
    }
}

bool StateFile::Write(const std::vector<std::uint8_t>& bytes, std::string& error) const {
    const fs::path path(m_path);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code code;
    // The link itself is examined, not its target, because a rename would replace the link and
    // leave the target untouched.
    const fs::file_type type = fs::symlink_status(path, code).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        return WriteInPlace(bytes, error);
    }
    // Only a folder made here has its permissions narrowed; an existing one keeps its own.
    if (!fs::exists(folder, code)) {
        fs::create_directories(folder, code);
        if (code) {
            error = "cannot make " + folder.string() + ": " + code.message();
            return false;
        }
        fs::permissions(folder, fs::perms::owner_all, code);
    }
    // The temporary file sits in the same folder because rename cannot cross file systems. mkstemp
    // replaces the six X's in this string, so the later calls use the real name.
    std::string temporary = (folder / (LeftoverPrefix() + std::to_string(::getpid()) + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create a file in " + folder.string() + ": " + Reason(errno);
        return false;
    }
    // Syncing before the rename keeps the new name from pointing at data that had not reached the
    // disk when the system crashed.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept because close may overwrite errno before the message is built.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + temporary + ": " + Reason(written ? errno : writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), m_path.c_str()) != 0) {
        error = "cannot replace " + m_path + ": " + Reason(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool StateFile::WriteInPlace(const std::vector<std::uint8_t>& bytes, std::string& error) const {
    // O_CREAT for a link that leads nowhere yet; a folder fails to open.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + m_path + ": " + Reason(errno);
        return false;
    }
    // There is no fsync on this route; a pipe would refuse it with EINVAL.
    const bool written = WriteAll(fd, bytes);
    const int writeError = errno;
    // Close is checked as well, since some file systems report a failed write only then.
    if (::close(fd) != 0 || !written) {
        error = "cannot write " + m_path + ": " + Reason(written ? errno : writeError);
        return false;
    }
    return true;
}

}  // namespace telvane::console
