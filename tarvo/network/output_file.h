#pragma once

#include <cstddef>
#include <string>

#include "tarvo/platform/file_io.h"

namespace tarvo {

/// A file created (or emptied) for binary writing, as the engine's own
/// outputs are written. Move-only; the destructor closes it without throwing
/// and without telling: a caller that must know whether every byte reached
/// the file calls Close and reads its result.
class OutputFile {
public:
    /// A closed file.
    OutputFile() = default;
    /// Creates or empties the file; the result is closed (IsOpen false)
    /// when that fails.
    explicit OutputFile(const std::string& path) noexcept;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    bool IsOpen() const { return m_file != kNoFile; }

    /// Writes all the bytes; false when any of them could not be written.
    bool Write(const void* bytes, std::size_t size) noexcept;
    /// Closes the file; false when it was not open or closing failed.
    bool Close() noexcept;

private:
    NativeFile m_file = kNoFile;
};

}  // namespace tarvo
