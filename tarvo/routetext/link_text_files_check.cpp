/*
 * Compares the two link text files with the open network by size first and content second. The
 * file sizes are tested against limits derived from the network's width and link count, and then
 * the whole index is read into memory and each entry's offset is tested against the text size. The
 * first mismatch throws, so a normal return means every test passed.
 */
#include "tarvo/routetext/link_text_files_check.h"

#include <optional>
#include <vector>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routetext/text_index_entry.h"

namespace tarvo {

void CheckLinkTextFiles(const BuiltNetwork& network, const std::string& textFileName,
                        const std::string& indexFileName) {
    // Always throws, so the code after a failed test never runs; the dereferences of both sizes
    // below rely on that.
    const auto fail = [](const std::string& what) { throw TextDatabase::xTextDBMsg(what); };
    BinaryFile text(textFileName);
    BinaryFile index(indexFileName);
    const std::optional<std::uint64_t> textSize = text.Size();
    const std::optional<std::uint64_t> indexSize = index.Size();
    if (!textSize) fail("Unable to open text file " + textFileName);
    if (!indexSize) fail("Unable to open index file " + indexFileName);
    const bool wide = network.Width() == NetworkWidth::kWide;
    // A narrow index reaches 16 MiB of text, and a text is read 1,023 bytes
    // at most: bytes beyond are no part of any link text.
    const std::uint64_t largestText = std::uint64_t{wide ? 0xFFFFFFFFu : kTextOffsetMask} + 1 + kMaxLinkTextRead;
    if (*textSize > largestText) {
        fail("Link text file " + textFileName + " holds " + std::to_string(*textSize) + " bytes, more than the " +
             std::to_string(largestText) + " its index can reach");
    }
    const std::uint32_t entrySize = wide ? kWideTextIndexEntrySize : kTextIndexEntrySize;
    // Widened to 64 bits before adding one for record 0, so the largest link count cannot wrap to
    // zero.
    const std::uint64_t records = std::uint64_t{network.LinkCount()} + 1;
    if (*indexSize != records * entrySize) {
        fail("Link text index file " + indexFileName + " holds " + std::to_string(*indexSize) + " bytes, not the " +
             std::to_string(records * entrySize) + " of one entry for each of the network's " +
             std::to_string(records) + " link records (a truncated file, or one from another build)");
    }
    // The size test above has already tied this allocation to the link count, and it keeps every
    // entry read in the loop inside the buffer.
    std::vector<unsigned char> entries(static_cast<std::size_t>(*indexSize));
    if (!entries.empty() && !index.ReadAt(0, entries.data(), entries.size()))
        fail("Failed to read index file " + indexFileName);
    for (std::uint64_t link = 0; link < records; ++link) {
        const std::uint32_t word = ReadLittle32(entries.data() + link * entrySize);
        // In a narrow entry only the masked bits are the offset; a wide entry uses the whole word.
        const std::uint32_t offset = wide ? word : word & kTextOffsetMask;
        // An offset equal to the size fails too, as no byte lies there: with 100 bytes of text, 99
        // is the last one accepted.
        if (offset >= *textSize) {
            fail("Link text index file " + indexFileName + " points link " + std::to_string(link) + " at byte " +
                 std::to_string(offset) + " of the link text file " + textFileName + ", which holds " +
                 std::to_string(*textSize) + " bytes (a truncated file, or one from another build)");
        }
    }
}

}  // namespace tarvo
