#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/binary_file.h"

namespace tarvo {

/// The head of the node importance file: nine categories of "important"
/// nodes and their node numbers. Read and kept; nothing queries it yet.
///
/// @throws std::logic_error from Open and Read when the file is missing or
///         shorter than its header promises.
class ImportantNodeIndex {
public:
    static constexpr std::size_t kCategories = 9;

    virtual ~ImportantNodeIndex() = default;
    /// Opens the file and reads it; the result is Read's.
    virtual bool Open(const std::string& fileName);
    /// Reads the header and the list; true when the list is not empty.
    virtual bool Read(BinaryFile& file);

    std::uint32_t ImportantCount() const { return m_count; }
    /// Number of important nodes in categories 1 to k (k from 0 to 9).
    std::uint32_t CumulativeCount(std::size_t k) const { return m_cumulative[k]; }
    const std::vector<std::uint16_t>& ImportantNodes() const { return m_nodes; }

protected:
    const std::string& FileName() const { return m_fileName; }

private:
    std::array<std::uint32_t, kCategories + 1> m_cumulative{};
    std::vector<std::uint16_t> m_nodes;
    std::uint32_t m_count = 0;
    std::string m_fileName;
};

}  // namespace tarvo
