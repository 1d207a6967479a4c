/*
 * Owns one native file handle and passes writing and closing on to the platform functions.
 */
#include "tarvo/network/output_file.h"

#include <utility>

namespace tarvo {

OutputFile::OutputFile(const std::string& path) noexcept : m_file(CreateForWriting(path)) {}

OutputFile::~OutputFile() { Close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept : m_file(std::exchange(other.m_file, kNoFile)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_file = std::exchange(other.m_file, kNoFile);
    }
    return *this;
}

bool OutputFile::Write(const void* bytes, std::size_t size) noexcept { return WriteToFile(m_file, bytes, size); }

// The member is emptied as the handle is handed over, so the destructor after an explicit Close
// finds kNoFile and closes nothing twice.
bool OutputFile::Close() noexcept { return CloseFile(std::exchange(m_file, kNoFile)); }

}  // namespace tarvo
