#pragma once

#include <cstddef>
#include <string>

namespace tarvo {

/// A whole regular file mapped read-only into memory: its bytes are read
/// from the page cache as they are touched, and every process that maps the
/// same file shares those pages.
///
/// The mapping sees the file it opened even after another file is renamed
/// over its name, so a file that is replaced by rename (as every writer of
/// this project replaces its files) never changes under it. A file
/// truncated in place while mapped would make the pages past its new end
/// unreadable (SIGBUS on POSIX systems; Windows refuses to truncate a mapped
/// file), so mapped files must never be rewritten in place.
class MappedFile {
public:
    MappedFile() = default;
    /// Maps the file; IsOpen() tells whether that worked. An empty file is
    /// open with no bytes.
    explicit MappedFile(const std::string& path) noexcept;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool IsOpen() const { return m_open; }
    /// The file's bytes, Size() of them; null when empty or not open. The
    /// start is aligned for any record (a page boundary).
    const unsigned char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    void Unmap() noexcept;

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_open = false;
    /// What the system keeps open beside the view: on Windows the file's
    /// handle, whose sharing keeps writers out; unused on POSIX systems.
    void* m_held = nullptr;
};

}  // namespace tarvo
