#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/important_node_index.h"

namespace tarvo {

/// The importance byte of every node (node numbers from 0), after the index
/// of important nodes. The gazetteer gives places the byte's two halves.
///
/// @throws std::logic_error from Open and Read as ImportantNodeIndex does, and
///         "Failed to seek in file<name>" when the length cannot be found.
class NodeImportance : public ImportantNodeIndex {
public:
    using ImportantNodeIndex::ImportantNodeIndex;
    /// Reads the index and then every importance byte to the end of the file.
    /// False, with no bytes read, when the index lists no important node.
    bool Read(BinaryFile& file) override;

    /// The high and low four bits of the node's byte; 0 beyond the bytes read.
    std::uint8_t High(std::uint32_t node) const;
    std::uint8_t Low(std::uint32_t node) const;
    std::uint32_t Length() const { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace tarvo
