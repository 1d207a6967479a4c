#include "tarvo/network/output_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace tarvo {

OutputFile::OutputFile(const std::string& path) noexcept {
    do {
        m_descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (m_descriptor < 0 && errno == EINTR);
}

OutputFile::~OutputFile() { Close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool OutputFile::Write(const void* bytes, std::size_t size) noexcept {
    if (m_descriptor < 0) return false;
    const auto* in = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_descriptor, in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::Close() noexcept {
    if (m_descriptor < 0) return false;
    // The descriptor is gone after close whatever it answers, EINTR included.
    const int result = ::close(std::exchange(m_descriptor, -1));
    return result == 0;
}

}  // namespace tarvo
