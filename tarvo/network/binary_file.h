#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "tarvo/platform/file_io.h"

namespace tarvo {

/// A file opened read-only for binary reading. Move-only; closes in its
/// destructor. Reads report how much arrived so that callers can treat a short
/// read as the error their format defines. Opening never throws: a file that
/// cannot be opened is closed (IsOpen false), and each reader turns that into
/// its own format's error.
class BinaryFile {
public:
    /// A closed file.
    BinaryFile() = default;
    /// Opens the file; the result is closed when that fails (a directory
    /// counts as a failure).
    explicit BinaryFile(const std::string& path) noexcept;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    bool IsOpen() const { return m_file != kNoFile; }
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
    /// Reads exactly size bytes at the offset, in one call that leaves the
    /// read position alone; false on a short read.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) noexcept;
    /// Reads exactly size bytes; false on a short read.
    bool ReadExact(void* buffer, std::size_t size) noexcept { return Read(buffer, size) == size; }

    /// Replaces `records` by the next `count` records, laid out in the file
    /// as in memory. False when the file holds fewer bytes past the read
    /// position than they need, found before any storage is taken, so that a
    /// corrupt count never asks for an absurd allocation; false, leaving
    /// `records` empty, on a short read.
    /// @throws std::bad_alloc when storage for records that the file does
    ///         hold cannot be had.
    template <class Record>
    bool ReadRecords(std::vector<Record>& records, std::uint64_t count) {
        static_assert(std::is_trivially_copyable_v<Record>);
        const std::optional<std::uint64_t> position = Position();
        const std::optional<std::uint64_t> size = Size();
        if (!position || !size || *size < *position || (*size - *position) / sizeof(Record) < count) return false;
        records.resize(static_cast<std::size_t>(count));
        if (!ReadExact(records.data(), records.size() * sizeof(Record))) {
            records.clear();
            return false;
        }
        return true;
    }

private:
    NativeFile m_file = kNoFile;
};

}  // namespace tarvo
