#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvo {

/// An open file of the operating system, as the network layer's file classes
/// hold it: a descriptor on POSIX systems, a handle on Windows.
using NativeFile = std::intptr_t;

/// No file.
inline constexpr NativeFile kNoFile = -1;

/// Opens an existing regular file for binary reading at random places;
/// kNoFile when that fails. Anything but a regular file (a directory, a
/// device, a FIFO) counts as a failure, found without reading from it or
/// waiting for it.
NativeFile OpenForReading(const std::string& path) noexcept;

/// Creates or empties a file for binary writing; kNoFile when that fails.
NativeFile CreateForWriting(const std::string& path) noexcept;

/// Closes the file; false when it was kNoFile or closing failed. The file is
/// gone afterwards whatever the answer.
bool CloseFile(NativeFile file) noexcept;

/// Moves the read position; true when it landed exactly on offset.
bool SeekFile(NativeFile file, std::uint64_t offset) noexcept;

/// The current read position, or nothing when it cannot be told.
std::optional<std::uint64_t> FilePosition(NativeFile file) noexcept;

/// Size of the file in bytes, or nothing when it cannot be told.
std::optional<std::uint64_t> FileSize(NativeFile file) noexcept;

/// Modification time in seconds since 1970-01-01 UTC, 0 when unknown.
std::int64_t FileModificationTime(NativeFile file) noexcept;

/// Reads up to size bytes at the read position; returns how many arrived.
std::size_t ReadFromFile(NativeFile file, void* buffer, std::size_t size) noexcept;

/// Reads exactly size bytes at the offset, leaving the read position where it
/// was; false on a short read.
bool ReadFromFileAt(NativeFile file, std::uint64_t offset, void* buffer, std::size_t size) noexcept;

/// Writes all the bytes; false when any of them could not be written.
bool WriteToFile(NativeFile file, const void* bytes, std::size_t size) noexcept;

}  // namespace tarvo
