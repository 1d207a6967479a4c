#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvo::fuzz {

/// A private folder for one fuzzer process, made at first use and removed at
/// exit. The loaders take file names, so each run writes its input to a file
/// here, always under the same name, replacing the last run's.
class ScratchFolder {
public:
    /// The process's folder.
    static ScratchFolder& Instance();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Writes the bytes to the named file in the folder and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const;

private:
    ScratchFolder();
    std::filesystem::path m_path;
};

/// The input of a target that reads two files: a 4-byte little-endian length
/// of the first file, the first file's bytes, then the second file's. A length
/// past the end gives the first file everything.
struct TwoFiles {
    std::string_view first;
    std::string_view second;
};
TwoFiles SplitTwoFiles(const std::uint8_t* data, std::size_t size);
/// The input form of two files, for the seed corpora.
std::string JoinTwoFiles(std::string_view first, std::string_view second);

}  // namespace tarvo::fuzz
