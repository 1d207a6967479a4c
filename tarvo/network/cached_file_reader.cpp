#include "tarvo/network/cached_file_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvo {

// The size comes from m_file, not the moved-from parameter, which relies on m_file being declared
// before m_size.
CachedFileReader::CachedFileReader(BinaryFile file) : m_file(std::move(file)), m_size(m_file.Size()) {}

const CachedFileReader::Block* CachedFileReader::Use(std::size_t slot) {
    m_last = slot;
    m_blocks[slot].lastUse = ++m_clock;
    return &m_blocks[slot];
}

const CachedFileReader::Block* CachedFileReader::Load(std::uint64_t number) {
    if (m_blocks[m_last].lastUse != 0 && m_blocks[m_last].number == number) return Use(m_last);
    if (const auto held = m_held.find(number); held != m_held.end()) return Use(held->second);
    // Not held: the file is read, so the walk for the oldest slot costs
    // little beside it.
    std::size_t slot = 0;
    for (std::size_t i = 1; i < kBlocks; ++i) {
        if (m_blocks[i].lastUse < m_blocks[slot].lastUse) slot = i;
    }
    Block* const oldest = &m_blocks[slot];
    if (oldest->lastUse != 0) m_held.erase(oldest->number);
    const std::uint64_t start = number * kBlockSize;
    oldest->bytes.resize(kBlockSize);
    oldest->lastUse = 0;
    // A block that cannot be read whole within the size known may lie in a
    // file that was cut or grown since: the size is asked again, once.
    std::size_t length = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) m_size = m_file.Size();
        if (!m_size || start >= *m_size) continue;
        length = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, *m_size - start));
        if (m_file.ReadAt(start, oldest->bytes.data(), length)) break;
        length = 0;
    }
    if (length == 0) return nullptr;
    oldest->number = number;
    oldest->length = length;
    m_held.emplace(number, slot);
    return Use(slot);
}

std::size_t CachedFileReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t at = offset + done;
        const Block* block = Load(at / kBlockSize);
        if (block == nullptr) break;
        const std::size_t within = static_cast<std::size_t>(at % kBlockSize);
        if (within >= block->length) break;
        // With offset 4090 and size 10, block 0 gives 6 bytes and block 1 the other 4.
        const std::size_t n = std::min(size - done, block->length - within);
        std::memcpy(out + done, block->bytes.data() + within, n);
        done += n;
        if (block->length < kBlockSize) break;  // the file's last block
    }
    return done;
}

}  // namespace tarvo
