#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

/// The head of the node importance file: nine categories of "important"
/// nodes and their node numbers. Read and kept; nothing queries it yet. The
/// counts and node numbers are 16-bit in a narrow network's file and 32-bit
/// in a wide network's.
///
/// @throws std::logic_error from Open and Read when the file is missing or
///         shorter than its header promises.
class ImportantNodeIndex {
public:
    static constexpr std::size_t kCategories = 9;

    explicit ImportantNodeIndex(NetworkWidth width = NetworkWidth::kNarrow) : m_width(width) {}
    virtual ~ImportantNodeIndex() = default;
    /// Opens the file and reads it; the result is Read's.
    virtual bool Open(const std::string& fileName);
    /// Reads the header and the list; true when the list is not empty.
    virtual bool Read(BinaryFile& file);

    std::uint32_t ImportantCount() const { return m_count; }
    /// Number of important nodes in categories 1 to k (k from 0 to 9).
    std::uint32_t CumulativeCount(std::size_t k) const { return m_cumulative[k]; }
    const std::vector<std::uint32_t>& ImportantNodes() const { return m_nodes; }

protected:
    const std::string& FileName() const { return m_fileName; }
    NetworkWidth Width() const { return m_width; }

private:
    std::array<std::uint32_t, kCategories + 1> m_cumulative{};
    std::vector<std::uint32_t> m_nodes;
    std::uint32_t m_count = 0;
    NetworkWidth m_width;
    std::string m_fileName;
};

}  // namespace tarvo
