#include "tarvo/routetext/file_text_database.h"

#include <new>

#include "tarvo/network/built_network.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

FileTextDatabase::FileTextDatabase(const BuiltNetwork& network, const std::string& textFileName,
                                   const std::string& indexFileName)
    : TextDatabase(network), m_textFile(textFileName) {
    if (!m_textFile.IsOpen()) throw xTextDBMsg("Unable to open text file");
    m_indexFile = BinaryFile(indexFileName);
    if (!m_indexFile.IsOpen()) throw xTextDBMsg("Unable to open index file");
}

std::uint32_t FileTextDatabase::ReadEntry(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) {
    // One positioned read: a route's directions read several entries per
    // link, and a seek and a read for each were much of a route's time.
    const std::uint32_t entrySize = EntrySize();
    unsigned char bytes[kWideTextIndexEntrySize];
    if (!m_indexFile.ReadAt(static_cast<std::uint64_t>(link) * entrySize, bytes, entrySize)) {
        throw xTextDBMsg("Failed to read index file");
    }
    if (entrySize == kWideTextIndexEntrySize) {
        selectorA = bytes[4] & 0xF;
        selectorB = bytes[5] & 0xF;
        return ReadLittle32(bytes);
    }
    const std::uint32_t entry = ReadLittle32(bytes);
    selectorA = (entry >> kSelectorAShift) & 0xF;
    selectorB = (entry >> kSelectorBShift) & 0xF;
    return entry & kTextOffsetMask;
}

int FileTextDatabase::readText(std::uint32_t link, LinkTextRequest& request) {
    TextDatabase::readText(link, request);
    if (const RecentLinkTexts::Text* known = m_recent.Find(link)) {
        request.selectorA = known->selectorA;
        request.selectorB = known->selectorB;
        return request.processor->assign(known->bytes.data(), known->size) ? 1 : 0;
    }
    RecentLinkTexts::Text& text = m_recent.Replace(link);
    const std::uint32_t offset = ReadEntry(link, text.selectorA, text.selectorB);
    request.selectorA = text.selectorA;
    request.selectorB = text.selectorB;
    std::size_t got = kMaxLinkTextRead;
    // Most records lie well before the file's end, where a whole buffer
    // arrives in one positioned read; only near the end does a shorter read
    // need the seek and the read.
    if (!m_textFile.ReadAt(offset, text.bytes.data(), kMaxLinkTextRead)) {
        if (!m_textFile.Seek(offset)) throw xTextDBMsg("Failed to seek to link text file offset");
        got = m_textFile.Read(text.bytes.data(), kMaxLinkTextRead);
    }
    if (got == 0) throw xTextDBMsg("Failed to read any link text");
    text.size = got;
    return request.processor->assign(text.bytes.data(), text.size) ? 1 : 0;
}

int FileTextDatabase::readSelectors(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) {
    TextDatabase::readSelectors(link, selectorA, selectorB);
    if (const RecentLinkTexts::Text* known = m_recent.Find(link)) {
        selectorA = known->selectorA;
        selectorB = known->selectorB;
        return 1;
    }
    // The link's text comes along when a whole buffer can be read: the next
    // link's selectors are asked just before its text. Near the file's end
    // it is left to readText, whose errors are its own.
    RecentLinkTexts::Text& text = m_recent.Replace(link);
    const std::uint32_t offset = ReadEntry(link, text.selectorA, text.selectorB);
    if (m_textFile.ReadAt(offset, text.bytes.data(), kMaxLinkTextRead)) text.size = kMaxLinkTextRead;
    selectorA = text.selectorA;
    selectorB = text.selectorB;
    return 1;
}

std::uint32_t FileTextDatabase::count() {
    const auto size = m_indexFile.Size();
    if (!size) return 0;
    return static_cast<std::uint32_t>(*size / EntrySize());
}

std::uint32_t FileTextDatabase::EntrySize() const {
    return m_network.Width() == NetworkWidth::kWide ? kWideTextIndexEntrySize : kTextIndexEntrySize;
}

std::unique_ptr<LinkTextRequest> FileTextDatabase::newRequest() {
    try {
        return std::make_unique<LinkTextRequest>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace tarvo
