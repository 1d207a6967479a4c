/*
 * Carries out the file functions with POSIX calls on a descriptor kept in a NativeFile. Functions
 * that take an open file answer kNoFile with their failure value before any system call. Reads and
 * writes loop, because the system may move fewer bytes than asked, and they try again when a
 * signal interrupts them (EINTR). Seeking, plain reads and writes share the descriptor's position,
 * while ReadFromFileAt leaves it alone.
 */
#include "tarvo/platform/file_io.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {
int Descriptor(NativeFile file) { return static_cast<int>(file); }
}  // namespace

NativeFile OpenForReading(const std::string& path) noexcept {
    int descriptor;
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return kNoFile;
    struct stat status {};
    // Only a regular file holds records: a directory, a device (/dev/zero
    // reads forever), a FIFO or a socket is refused before anything is read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return kNoFile;
    }
    // Non-blocking mode was wanted only for the open; it is taken off again so that later reads
    // use the ordinary mode.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return kNoFile;
    }
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
    // The advice to expect random reads is only a hint, so its result does not matter.
    return descriptor;
}

NativeFile CreateForWriting(const std::string& path) noexcept {
    int descriptor;
    do {
        // The process's umask takes its bits away from 0666.
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor < 0 ? kNoFile : descriptor;
}

bool CloseFile(NativeFile file) noexcept {
    if (file == kNoFile) return false;
    // The descriptor is gone after close whatever it answers, EINTR included.
    return ::close(Descriptor(file)) == 0;
}

bool SeekFile(NativeFile file, std::uint64_t offset) noexcept {
    if (file == kNoFile) return false;
    // An offset that off_t cannot hold is changed by the cast, and then either lseek fails or the
    // comparison with the true offset does.
    const off_t landed = ::lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET);
    return landed >= 0 && static_cast<std::uint64_t>(landed) == offset;
}

std::optional<std::uint64_t> FilePosition(NativeFile file) noexcept {
    if (file == kNoFile) return std::nullopt;
    const off_t position = ::lseek(Descriptor(file), 0, SEEK_CUR);
    if (position < 0) return std::nullopt;
    return static_cast<std::uint64_t>(position);
}

std::optional<std::uint64_t> FileSize(NativeFile file) noexcept {
    struct stat status {};
    if (file == kNoFile || ::fstat(Descriptor(file), &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::int64_t FileModificationTime(NativeFile file) noexcept {
    struct stat status {};
    if (file == kNoFile || ::fstat(Descriptor(file), &status) != 0) return 0;
    return static_cast<std::int64_t>(status.st_mtime);
}

std::size_t ReadFromFile(NativeFile file, void* buffer, std::size_t size) noexcept {
    if (file == kNoFile) return 0;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(Descriptor(file), out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file and a negative value an error; both end the loop, and the
        // caller sees just the smaller count.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool ReadFromFileAt(NativeFile file, std::uint64_t offset, void* buffer, std::size_t size) noexcept {
    if (file == kNoFile) return false;
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        // pread takes its own offset and does not move the read position. If 60 of 100 bytes at
        // offset 500 arrive, the next round asks for 40 at 560.
        const ssize_t n = ::pread(Descriptor(file), out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // The buffer may already be partly filled when this answers false.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteToFile(NativeFile file, const void* bytes, std::size_t size) noexcept {
    if (file == kNoFile) return false;
    const auto* in = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(Descriptor(file), in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Bytes written before the failure stay in the file.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tarvo
