#include <limits>

#include <windows.h>

#include "tarvo/platform/mapped_file.h"

namespace tarvo {

MappedFile::MappedFile(const std::string& path) noexcept {
    // No FILE_SHARE_WRITE, and the handle kept as long as the view: nobody
    // may open the file for writing while it is mapped; a rename over its
    // name (FILE_SHARE_DELETE) leaves the mapping as it was.
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 &&
        static_cast<unsigned long long>(size.QuadPart) <= std::numeric_limits<std::size_t>::max()) {
        if (size.QuadPart == 0) {
            // A mapping of no bytes cannot be made.
            m_open = true;
        } else {
            const HANDLE mapping = ::CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
            if (mapping != nullptr) {
                void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
                // The view keeps the mapping open.
                ::CloseHandle(mapping);
                if (view != nullptr) {
                    m_data = static_cast<const unsigned char*>(view);
                    m_size = static_cast<std::size_t>(size.QuadPart);
                    m_open = true;
                    m_held = file;
                    return;
                }
            }
        }
    }
    ::CloseHandle(file);
}

void MappedFile::Unmap() noexcept {
    if (m_data != nullptr) ::UnmapViewOfFile(m_data);
    if (m_held != nullptr) ::CloseHandle(static_cast<HANDLE>(m_held));
    m_held = nullptr;
    m_data = nullptr;
    m_size = 0;
    m_open = false;
}

}  // namespace tarvo
