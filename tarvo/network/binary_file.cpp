/*
 * Wraps one platform file handle, m_file, and passes each operation on to the platform's file
 * functions; kNoFile marks an object that owns nothing.
 */
#include "tarvo/network/binary_file.h"

#include <utility>

namespace tarvo {

BinaryFile::~BinaryFile() { Close(); }

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : m_file(std::exchange(other.m_file, kNoFile)) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    // Without this test a self-move would close the file and leave the object holding kNoFile.
    if (this != &other) {
        Close();
        m_file = std::exchange(other.m_file, kNoFile);
    }
    return *this;
}

BinaryFile::BinaryFile(const std::string& path) noexcept : m_file(OpenForReading(path)) {}

void BinaryFile::Close() noexcept {
    // The exchange resets m_file before CloseFile runs, so a repeated Close, or the destructor
    // after one, does not close the handle twice.
    if (m_file != kNoFile) CloseFile(std::exchange(m_file, kNoFile));
}

bool BinaryFile::Seek(std::uint64_t offset) noexcept { return SeekFile(m_file, offset); }

std::optional<std::uint64_t> BinaryFile::Position() const noexcept { return FilePosition(m_file); }

std::optional<std::uint64_t> BinaryFile::Size() const noexcept { return FileSize(m_file); }

std::int64_t BinaryFile::ModificationTime() const noexcept { return FileModificationTime(m_file); }

std::size_t BinaryFile::Read(void* buffer, std::size_t size) noexcept { return ReadFromFile(m_file, buffer, size); }

bool BinaryFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) noexcept {
    return ReadFromFileAt(m_file, offset, buffer, size);
}

}  // namespace tarvo
