#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

/// The road graph in memory: the node and link records of a network, read in
/// one piece each and used in place. Narrow files are widened as they are
/// read, so every user sees the same 32-bit records. A node's links form one contiguous range
/// of the link array; banned-turn records stand among them.
///
/// Loading never throws: the constructor leaves a status code (0 when loaded)
/// that the engine turns into its own error.
class BuiltNetwork {
public:
    /// Load status codes. The host program's string 1000 - status explains each.
    enum Status : std::int32_t {
        kLoaded = 0,
        kDestroyed = -2,
        kNoStorage = -3,
        kShortRecords = -6,  ///< file not open, status unreadable or records short
        kNoHeader = -9,
        kBadMagic = -10,
        kWrongFileType = -11,
        kNoSecondHeader = -12,
        kEmptyFileName = -14,
        kCannotOpen = -15,
        /// The records contradict each other (a link range running backwards
        /// or past the links, a link to a node that does not exist, a count
        /// beyond the format's limits, a wide ban naming a node that does not
        /// exist): queries would read outside the arrays, so such a network
        /// is refused.
        kInconsistent = -16,
    };

    BuiltNetwork(const std::string& linkFileName, const std::string& nodeFileName);
    virtual ~BuiltNetwork();
    BuiltNetwork(const BuiltNetwork&) = delete;
    BuiltNetwork& operator=(const BuiltNetwork&) = delete;

    virtual void Init();
    virtual std::int32_t Load();
    /// Makes this network's records and counts a copy of other's.
    /// @throws std::runtime_error when the arrays cannot grow.
    virtual void CopyFrom(const BuiltNetwork& other);

    std::int32_t GetStatus() const { return m_status; }
    /// The host program's explanation of the status (string 1000 - status).
    std::string ErrorText() const;

    /// The width of the files the network was read from; the network's
    /// other files follow it.
    NetworkWidth Width() const { return m_width; }
    std::uint32_t NodeCount() const { return m_nodeCount; }
    std::uint32_t LinkCount() const { return m_linkCount; }
    /// Node records 0 to N + 1 and link records 0 to L, by number.
    const NodeRecord& Node(std::uint32_t node) const { return m_nodes[node]; }
    const LinkRecord& Link(std::uint32_t link) const { return m_links[link]; }
    /// The first link of a node and the one past its last (node 1 to N).
    std::uint32_t FirstLink(std::uint32_t node) const { return m_nodes[node].firstLink; }
    std::uint32_t EndLink(std::uint32_t node) const { return m_nodes[node + 1].firstLink; }

    /// The node whose link range holds the link; 0 when none does.
    std::uint32_t FromNode(std::uint32_t link) const;
    /// The first link out of a, in record order, to b on road r; 0 when a or
    /// b is 0 or above N, or when there is none.
    std::uint32_t FindLink(std::uint32_t a, std::uint32_t b, std::uint16_t road) const;
    /// Among the links of link's toNode that lead back to fromNode, the first
    /// on link's road, else the first; 0 when none leads back.
    std::uint32_t ReverseLink(std::uint32_t fromNode, std::uint32_t link) const;
    /// The record of ReverseLink, or null.
    const LinkRecord* ReverseLinkRecord(std::uint32_t fromNode, std::uint32_t link) const;

    /// Visits every link record of every node: nodes in ascending order, each
    /// node's records in record order.
    class LinkIterator {
    public:
        explicit LinkIterator(const BuiltNetwork& network);
        /// Steps to the next record; false when every record has been visited.
        bool Next();
        std::uint32_t FromNode() const { return m_node; }
        std::uint32_t LinkNumber() const { return m_link; }
        const LinkRecord& Record() const { return m_network.Link(m_link); }
        std::uint32_t ToNode() const { return Record().toNode; }

    private:
        const BuiltNetwork& m_network;
        std::uint32_t m_node = 0;
        std::uint32_t m_link = 0;
    };

private:
    bool OpenFiles();
    void CloseFiles();
    bool RecordsConsistent() const;
    void MarkReverseLinks();

    std::int32_t m_status = 0;
    std::vector<LinkRecord> m_links;
    std::vector<NodeRecord> m_nodes;
    std::int64_t m_linkFileTime = 0;
    std::int64_t m_nodeFileTime = 0;
    std::uint32_t m_loaded = 0;  ///< bit 0: nodes loaded, bit 1: links loaded
    std::uint32_t m_openCount = 0;
    BinaryFile m_nodeFile;
    BinaryFile m_linkFile;
    std::uint32_t m_nodeCount = 0;
    std::uint32_t m_linkCount = 0;
    NetworkWidth m_width = NetworkWidth::kNarrow;
    std::string m_nodeFileName;
    std::string m_linkFileName;
};

}  // namespace tarvo
