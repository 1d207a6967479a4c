/*
 * Gives up and moves mappings in the same way on both systems: a moved-from object is left closed
 * and empty, so each view keeps a single owner and is released once.
 */
#include "tarvo/platform/mapped_file.h"

#include <utility>

namespace tarvo {

MappedFile::~MappedFile() { Unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_open(std::exchange(other.m_open, false)),
      m_held(std::exchange(other.m_held, nullptr)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old view must go while its address and size are still known.
        Unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_open = std::exchange(other.m_open, false);
        m_held = std::exchange(other.m_held, nullptr);
    }
    return *this;
}

}  // namespace tarvo
