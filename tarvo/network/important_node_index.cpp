#include "tarvo/network/important_node_index.h"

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
    unsigned char header[2 * (kCategories + 1)];
    if (!file.ReadExact(header, sizeof header)) {
        throw std::logic_error("Failed to read importance index: " + m_fileName);
    }
    m_count = 0;
    m_cumulative[0] = 0;
    for (std::size_t k = 1; k <= kCategories; ++k) {
        m_count += ReadLittle16(header + 2 * k);
        m_cumulative[k] = m_count;
    }
    m_nodes.clear();
    if (m_count == 0) return false;
    std::vector<unsigned char> list;
    if (!file.ReadRecords(list, 2 * std::uint64_t{m_count})) {
        throw std::logic_error("Read of 'important' nodes failed: " + m_fileName);
    }
    m_nodes.resize(m_count);
    for (std::uint32_t i = 0; i < m_count; ++i) m_nodes[i] = ReadLittle16(list.data() + 2 * i);
    return true;
}

}  // namespace tarvo
