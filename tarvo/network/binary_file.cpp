#include "tarvo/network/binary_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

BinaryFile::~BinaryFile() { Close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

BinaryFile::BinaryFile(const std::string& path) noexcept {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return;
    struct stat status {};
    // A directory opens read-only on Linux but is no file to read records from.
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return;
    }
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    m_descriptor = descriptor;
}

void BinaryFile::Close() noexcept {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

bool BinaryFile::Seek(std::uint64_t offset) noexcept {
    if (m_descriptor < 0) return false;
    const off_t landed = ::lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET);
    return landed >= 0 && static_cast<std::uint64_t>(landed) == offset;
}

std::optional<std::uint64_t> BinaryFile::Position() const noexcept {
    if (m_descriptor < 0) return std::nullopt;
    const off_t position = ::lseek(m_descriptor, 0, SEEK_CUR);
    if (position < 0) return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

std::optional<std::uint64_t> BinaryFile::Size() const noexcept {
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::int64_t BinaryFile::ModificationTime() const noexcept {
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) return 0;
    return static_cast<std::int64_t>(status.st_mtime);
}

std::size_t BinaryFile::Read(void* buffer, std::size_t size) noexcept {
    if (m_descriptor < 0) return 0;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(m_descriptor, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool BinaryFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) noexcept {
    if (m_descriptor < 0) return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_descriptor, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tarvo
