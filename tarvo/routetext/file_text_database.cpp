/*
 * Fetches a link's text in two steps: the index entry at the link's position gives an offset and
 * two selectors, and the offset leads to the record in the text file. The entry's layout depends
 * on the network's width, which EntrySize and ReadEntry deal with. readSelectors stops after the
 * first step and never touches the text file. Failed reads are reported as xTextDBMsg.
 */
#include "tarvo/routetext/file_text_database.h"

#include <array>
#include <new>

#include "tarvo/network/built_network.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

FileTextDatabase::FileTextDatabase(const BuiltNetwork& network, const std::string& textFileName,
                                   const std::string& indexFileName)
    : TextDatabase(network), m_textFile(BinaryFile(textFileName)) {
    if (!m_textFile.IsOpen()) throw xTextDBMsg("Unable to open text file");
    m_indexFile = CachedFileReader(BinaryFile(indexFileName));
    if (!m_indexFile.IsOpen()) throw xTextDBMsg("Unable to open index file");
}

std::uint32_t FileTextDatabase::ReadEntry(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) {
    const std::uint32_t entrySize = EntrySize();
    unsigned char bytes[kWideTextIndexEntrySize];
    // Widening the link before the multiplication keeps the position from wrapping at 32 bits.
    if (m_indexFile.ReadAt(static_cast<std::uint64_t>(link) * entrySize, bytes, entrySize) != entrySize) {
        throw xTextDBMsg("Failed to read index file");
    }
    if (entrySize == kWideTextIndexEntrySize) {
        // A wide entry has a full 32-bit offset in its first four bytes and a selector in the low
        // half of each of the next two.
        selectorA = bytes[4] & 0xF;
        selectorB = bytes[5] & 0xF;
        return ReadLittle32(bytes);
    }
    // A narrow entry packs the offset and both 4-bit selectors into one 32-bit word, so the offset
    // has to be masked out.
    const std::uint32_t entry = ReadLittle32(bytes);
    selectorA = (entry >> kSelectorAShift) & 0xF;
    selectorB = (entry >> kSelectorBShift) & 0xF;
    return entry & kTextOffsetMask;
}

int FileTextDatabase::readText(std::uint32_t link, LinkTextRequest& request) {
    TextDatabase::readText(link, request);
    const std::uint32_t offset = ReadEntry(link, request.selectorA, request.selectorB);
    // A record near the file's end arrives short: that is normal.
    std::array<unsigned char, kMaxLinkTextRead + 1> buffer{};
    // The zeroed buffer is one byte longer than the largest read, so a zero follows the record
    // whatever its length.
    const std::size_t got = m_textFile.ReadAt(offset, buffer.data(), kMaxLinkTextRead);
    if (got == 0) throw xTextDBMsg("Failed to read any link text");
    return request.processor->assign(buffer.data(), got) ? 1 : 0;
}

int FileTextDatabase::readSelectors(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) {
    TextDatabase::readSelectors(link, selectorA, selectorB);
    ReadEntry(link, selectorA, selectorB);
    return 1;
}

std::uint32_t FileTextDatabase::count() {
    const auto size = m_indexFile.Size();
    if (!size) return 0;
    // The division rounds down, so an incomplete entry at the end is not counted.
    return static_cast<std::uint32_t>(*size / EntrySize());
}

std::uint32_t FileTextDatabase::EntrySize() const {
    return m_network.Width() == NetworkWidth::kWide ? kWideTextIndexEntrySize : kTextIndexEntrySize;
}

std::unique_ptr<LinkTextRequest> FileTextDatabase::newRequest() {
    try {
        return std::make_unique<LinkTextRequest>();
    } catch (const std::bad_alloc&) {
        // Running out of memory is answered with null, which callers have to check for.
        return nullptr;
    }
}

}  // namespace tarvo
