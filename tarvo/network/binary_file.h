#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

/// A file opened read-only for binary reading. Move-only; closes in its
/// destructor. Reads report how much arrived so that callers can treat a short
/// read as the error their format defines.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    /// Opens the file; the result is closed (IsOpen false) when that fails.
    static BinaryFile Open(const std::string& path) noexcept;

    bool IsOpen() const { return m_descriptor >= 0; }
    void Close() noexcept;

    /// Moves the read position; true when it landed exactly on offset.
    bool Seek(std::uint64_t offset) noexcept;
    /// The current read position, or nothing when it cannot be told.
    std::optional<std::uint64_t> Position() const noexcept;
    /// Size of the file in bytes, or nothing when its status cannot be read.
    std::optional<std::uint64_t> Size() const noexcept;
    /// Modification time in seconds since the epoch, 0 when unknown.
    std::int64_t ModificationTime() const noexcept;

    /// Reads up to size bytes; returns how many arrived.
    std::size_t Read(void* buffer, std::size_t size) noexcept;
    /// Reads exactly size bytes; false on a short read.
    bool ReadExact(void* buffer, std::size_t size) noexcept { return Read(buffer, size) == size; }

private:
    explicit BinaryFile(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

}  // namespace tarvo
