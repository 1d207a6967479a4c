/*
 * Maps a regular file with open, fstat and mmap and releases it with munmap. The members are set
 * only on success, so a failure at any step leaves the object closed.
 */
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tarvo/platform/mapped_file.h"

namespace tarvo {

MappedFile::MappedFile(const std::string& path) noexcept {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<unsigned long long>(status.st_size) <= std::numeric_limits<std::size_t>::max()) {
        const auto size = static_cast<std::size_t>(status.st_size);
        // mmap refuses a length of zero, so an empty file is open without a view.
        if (size == 0) {
            m_open = true;
        } else {
            void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
            if (address != MAP_FAILED) {
                m_data = static_cast<const unsigned char*>(address);
                m_size = size;
                m_open = true;
            }
        }
    }
    // The mapping keeps the file; the descriptor is not needed any more.
    ::close(descriptor);
}

void MappedFile::Unmap() noexcept {
    // munmap needs the mapped length, so m_size is cleared afterwards.
    if (m_data != nullptr) ::munmap(const_cast<unsigned char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_open = false;
}

}  // namespace tarvo
