/*
 * Builds the link text file, its index and the token file. LayOutTexts does the work common to the
 * first two: it strings the texts together and notes each offset under the link's record number,
 * so text and index agree when they come from the same arguments. WriteTextFiles makes one layout
 * and uses it for both. The record numbers come from LinkNumbers, which has to follow the order in
 * which RecordsOf lays out the link file.
 */
#include "tools/netwriter/text_writer.h"

#include <stdexcept>

#include "tarvo/network/little_endian.h"
#include "tarvo/routetext/link_text_codes.h"
#include "tarvo/routetext/text_index_entry.h"
#include "tarvo/routetext/token_key.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::netwriter {

namespace {

/// Where every link's text starts in the link text file, by link number.
struct TextLayout {
    struct Entry {
        std::uint32_t offset = 0;
        std::uint8_t selectorA = 8;
        std::uint8_t selectorB = 8;
    };
    std::string textBytes;
    std::vector<Entry> entries;  // index entries, link 0 to L
};

TextLayout LayOutTexts(const NetworkDescription& network, const TextDescription& texts) {
    const std::vector<std::uint32_t> numbers = LinkNumbers(network);
    // The index has an entry for each record of the link file, not just for each link, because it
    // is ordered by record number.
    const std::size_t recordCount = network.links.size() + network.bannedTurns.size() + 1;
    TextLayout layout;
    // This end code must come before any text: entries that are never filled in keep offset 0 and
    // so read as empty.
    layout.textBytes = std::string(1, static_cast<char>(kCodeEnd));
    layout.entries.assign(recordCount, TextLayout::Entry{});
    const bool wide = network.width == NetworkWidth::kWide;
    for (const auto& [position, text] : texts.linkTexts) {
        if (position >= numbers.size()) throw std::invalid_argument("link text for a link that does not exist");
        if (text.selectorA > 8 || text.selectorB > 8) throw std::invalid_argument("selector above 8");
        // Texts "AB" and "C" get offsets 1 and 4, as the empty text takes byte 0 and "AB" with its
        // end code takes 1 to 3. The map yields them by position in links, so offsets need not
        // rise with the record number.
        const std::size_t offset = layout.textBytes.size();
        // Only the start of a text has to fit the offset; the last one may run on past the limit.
        if (offset > (wide ? 0xFFFFFFFFu : kTextOffsetMask))
            throw std::invalid_argument(wide ? "link texts beyond the 32-bit offsets"
                                             : "link texts beyond the 24-bit offsets");
        layout.textBytes += text.raw;
        layout.textBytes += static_cast<char>(kCodeEnd);
        layout.entries[numbers[position]] = {static_cast<std::uint32_t>(offset), text.selectorA, text.selectorB};
    }
    return layout;
}

}  // namespace

std::vector<std::uint32_t> LinkNumbers(const NetworkDescription& network) {
    // The link file holds record 0, then node by node the node's banned-turn
    // records and its links in their given order. Counted per node first, so
    // that a network of a million links is numbered in one pass over each.
    const std::size_t nodeCount = network.nodes.size();
    // Each record is counted one slot beyond its node, so that after summing, slot n holds the
    // records of the nodes before n. With links 1 to 2 and 2 to 1 and a ban at node 2, the counts
    // {0, 0, 1, 2} become {0, 0, 1, 3}.
    std::vector<std::uint32_t> recordsBefore(nodeCount + 2, 0);
    for (const auto& ban : network.bannedTurns) {
        if (ban.via >= 1 && ban.via <= nodeCount) ++recordsBefore[ban.via + 1];
    }
    for (const auto& link : network.links) {
        if (link.from >= 1 && link.from <= nodeCount) ++recordsBefore[link.from + 1];
    }
    // recordsBefore[n + 1] becomes the number of records of nodes 1 to n.
    for (std::size_t node = 1; node <= nodeCount + 1; ++node) recordsBefore[node] += recordsBefore[node - 1];
    // Starts each node's counter past its bans, which come first in the file. In the example link
    // 2 to 1 gets 1 + 1 + 1 = 3, the leading 1 standing for record 0.
    std::vector<std::uint32_t> next(nodeCount + 1, 0);
    for (const auto& ban : network.bannedTurns) {
        if (ban.via >= 1 && ban.via <= nodeCount) ++next[ban.via];
    }
    std::vector<std::uint32_t> numbers(network.links.size(), 0);
    for (std::size_t i = 0; i < network.links.size(); ++i) {
        const std::size_t from = network.links[i].from;
        // A link from a node that does not exist keeps number 0, whereas RecordsOf throws for it.
        if (from < 1 || from > nodeCount) continue;
        numbers[i] = 1 + recordsBefore[from] + next[from]++;
    }
    return numbers;
}

std::string LinkTextFileBytes(const NetworkDescription& network, const TextDescription& texts) {
    return LayOutTexts(network, texts).textBytes;
}

namespace {

/// The index file's bytes in the network's width.
std::string IndexBytes(const TextLayout& layout, NetworkWidth width) {
    std::string bytes;
    for (const TextLayout::Entry& entry : layout.entries) {
        if (width == NetworkWidth::kWide) {
            AppendLittle32(bytes, entry.offset);
            // A wide entry is eight bytes: the offset, one byte for each selector and two zero
            // bytes.
            bytes += static_cast<char>(entry.selectorA);
            bytes += static_cast<char>(entry.selectorB);
            bytes.append(2, '\0');
        } else {
            // The limits checked in LayOutTexts are what allow the three values to share one
            // number without running into each other.
            AppendLittle32(bytes, entry.offset | std::uint32_t{entry.selectorA} << kSelectorAShift |
                                      std::uint32_t{entry.selectorB} << kSelectorBShift);
        }
    }
    return bytes;
}

}  // namespace

std::string LinkTextIndexBytes(const NetworkDescription& network, const TextDescription& texts) {
    return IndexBytes(LayOutTexts(network, texts), network.width);
}

std::string TokenFileBytes(const std::map<std::uint16_t, std::string>& tokens, bool scrambled) {
    // The map is sorted, so its first key is the smallest and looking at it is enough. No tokens
    // at all is allowed and gives an empty file.
    if (!tokens.empty() && tokens.begin()->first != 0) throw std::invalid_argument("token 0 missing");
    std::string bytes;
    for (const auto& [number, phrase] : tokens) {
        if (number >= 1024) throw std::invalid_argument("token number above 1023");
        if (phrase.find('\n') != std::string::npos) throw std::invalid_argument("line feed in a token phrase");
        // Only token 0 is padded: phrases "A" for 0 and "to" for 12 give the lines "000,A" and
        // "12,to".
        bytes += number == 0 ? std::string("000") : std::to_string(number);
        bytes += ',';
        bytes += phrase;
        bytes += '\n';
    }
    if (scrambled) ApplyTokenKey(bytes.data(), bytes.size());
    return bytes;
}

void WriteTextFiles(const NetworkDescription& network, const TextDescription& texts,
                    const std::filesystem::path& definitionPath) {
    const TextLayout layout = LayOutTexts(network, texts);
    WriteFileBytes(SiblingFile(definitionPath, "TXT"), layout.textBytes);
    WriteFileBytes(SiblingFile(definitionPath, "TDX"), IndexBytes(layout, network.width));
    // Tokens are checked only here, so a bad one throws after the TXT and TDX files have been
    // written.
    WriteFileBytes(SiblingFile(definitionPath, "TOK"), TokenFileBytes(texts.tokens, texts.scrambleTokens));
}

}  // namespace tarvo::netwriter
