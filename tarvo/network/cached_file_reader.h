#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tarvo/network/binary_file.h"

namespace tarvo {

/// Positioned reads of a file that does not change while it is open, served
/// from the blocks of it read last, up to 1 MiB (a file cut short meanwhile
/// gives errors, not a crash). Describing a route reads a small record for
/// every link it passes, several times over; one system call each was most
/// of a route answer's time, while the records of neighbouring links lie in
/// the same blocks. A route over a large network touches a hundred blocks
/// or more of each file, and reads many of them again: fewer blocks kept
/// read most of them twice.
class CachedFileReader {
public:
    static constexpr std::size_t kBlockSize = 4096;
    static constexpr std::size_t kBlocks = 256;

    /// A reader of nothing: IsOpen is false.
    CachedFileReader() = default;
    /// Reads the file's size, asked again only when a read within it fails.
    explicit CachedFileReader(BinaryFile file);

    bool IsOpen() const { return m_file.IsOpen(); }
    /// The file's size when it was opened, or nothing when it could not be told.
    std::optional<std::uint64_t> Size() const { return m_size; }

    /// Copies up to size bytes from the offset; returns how many arrived:
    /// fewer only where the file ends, none at or past its end or when the
    /// file cannot be read there.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size);

private:
    struct Block {
        std::uint64_t number = 0;
        std::uint64_t lastUse = 0;  ///< 0: holds nothing
        std::size_t length = 0;
        std::vector<unsigned char> bytes;
    };

    /// The block, read into the one used longest ago unless it is held; none
    /// when the file cannot be read there.
    const Block* Load(std::uint64_t number);
    /// Makes the slot's block the last used.
    const Block* Use(std::size_t slot);

    BinaryFile m_file;
    std::optional<std::uint64_t> m_size;
    std::array<Block, kBlocks> m_blocks{};
    /// The slot of each block held, and of the block used last, which most
    /// reads ask for again.
    std::unordered_map<std::uint64_t, std::size_t> m_held;
    std::size_t m_last = 0;
    std::uint64_t m_clock = 0;
};

}  // namespace tarvo
