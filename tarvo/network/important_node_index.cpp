/*
 * Reads nine category counts and one flat list of node numbers, both in the network's width. The
 * counts become running totals, so category k occupies the list from m_cumulative[k - 1] up to
 * m_cumulative[k].
 */
#include "tarvo/network/important_node_index.h"

#include <algorithm>
#include <stdexcept>

#include "tarvo/network/little_endian.h"

namespace tarvo {

bool ImportantNodeIndex::Open(const std::string& fileName) {
    m_fileName = fileName;
    BinaryFile file(fileName);
    if (!file.IsOpen()) throw std::logic_error("Unable to open Importance File: " + fileName);
    return Read(file);
}

bool ImportantNodeIndex::Read(BinaryFile& file) {
    // A reserved word, then the nine counts and the node numbers in the
    // network's width.
    const bool wide = m_width == NetworkWidth::kWide;
    const std::size_t numberSize = wide ? 4 : 2;
    const auto number = [&](const unsigned char* bytes) -> std::uint32_t {
        return wide ? ReadLittle32(bytes) : ReadLittle16(bytes);
    };
    // Sized for wide counts, 38 bytes; a narrow header fills only the first 20.
    unsigned char header[2 + 4 * kCategories];
    if (!file.ReadExact(header, 2 + numberSize * kCategories)) {
        throw std::logic_error("Failed to read importance index: " + m_fileName);
    }
    // Summed in 64 bits so that an overflow stays visible to the check before the list is read.
    std::uint64_t count = 0;
    m_cumulative[0] = 0;
    for (std::size_t k = 1; k <= kCategories; ++k) {
        // Counts 3, 0, 2 give totals 0, 3, 3, 5; an empty category repeats the total before it.
        count += number(header + 2 + numberSize * (k - 1));
        // Nine 32-bit counts can pass 32 bits; the file cannot hold so many.
        m_cumulative[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFFu));
    }
    m_nodes.clear();
    m_count = m_cumulative[kCategories];
    // An empty list is a valid result, not an error.
    if (count == 0) return false;
    std::vector<unsigned char> list;
    if (count > 0xFFFFFFFFu || !file.ReadRecords(list, numberSize * count)) {
        throw std::logic_error("Read of 'important' nodes failed: " + m_fileName);
    }
    m_nodes.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) m_nodes[i] = number(list.data() + numberSize * i);
    return true;
}

}  // namespace tarvo
