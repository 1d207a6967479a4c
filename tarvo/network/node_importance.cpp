#include "tarvo/network/node_importance.h"

#include <algorithm>
#include <stdexcept>

#include "tarvo/network/network_records.h"

namespace tarvo {

bool NodeImportance::Read(BinaryFile& file) {
    if (!ImportantNodeIndex::Read(file)) return false;
    m_bytes.clear();
    const auto position = file.Position();
    const auto size = file.Size();
    if (!position || !size || *size < *position) {
        throw std::logic_error("Failed to seek in file" + FileName());
    }
    // The whole block is read: a network of 65535 nodes has 65536 importance
    // bytes, which a 16-bit length would lose. Bytes past the highest node
    // number of the width can never be asked for and are not read.
    const std::uint64_t highest = Width() == NetworkWidth::kWide ? kMaxWideNodes : kMaxNodes;
    const std::uint64_t length = std::min<std::uint64_t>(*size - *position, highest + 1);
    if (!file.ReadRecords(m_bytes, length)) m_bytes.clear();
    return true;
}

std::uint8_t NodeImportance::High(std::uint32_t node) const {
    return node < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[node] >> 4) : 0;
}

std::uint8_t NodeImportance::Low(std::uint32_t node) const {
    return node < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[node] & 0x0F) : 0;
}

}  // namespace tarvo
