#include "tarvo/network/built_network.h"

#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "tarvo/network/little_endian.h"
#include "tarvo/platform/program_module.h"

namespace tarvo {

namespace {

constexpr std::size_t kHeaderBlock = 128;
constexpr char kMagic[4] = {'Q', 'H', 'T', ' '};
constexpr char kNodeType[4] = {'N', 'O', 'D', 0x1A};
constexpr char kLinkType[4] = {'L', 'N', 'K', 0x1A};
constexpr char kWideNodeType[4] = {'N', 'O', 'D', 'W'};
constexpr char kWideLinkType[4] = {'L', 'N', 'K', 'W'};
constexpr std::uint32_t kNodeCountOffset = 0;  // within the second header block
constexpr std::uint32_t kLinkCountOffset = 4;
constexpr int kNodeFileOpenAttempts = 5;

/// What one node or link file is: its type bytes in either width, the count
/// it carries and its limit in each width, and how many records follow the
/// count.
struct RecordFileKind {
    const char (&narrowType)[4];
    const char (&wideType)[4];
    std::uint32_t countOffset;
    std::uint32_t narrowMax;
    std::uint32_t wideMax;
    std::uint32_t extraRecords;
};

/// Reads the records of the file's width straight into the memory records:
/// a wide file's records are the memory layout, a narrow file's are widened
/// one by one.
template <class NarrowRecord, class Record>
bool ReadWidened(BinaryFile& file, NetworkWidth width, std::uint64_t wanted, std::vector<Record>& records) {
    if (width == NetworkWidth::kWide) return file.ReadRecords(records, wanted);
    std::vector<NarrowRecord> narrow;
    if (!file.ReadRecords(narrow, wanted)) return false;
    records.resize(narrow.size());
    for (std::size_t i = 0; i < narrow.size(); ++i) records[i] = Widened(narrow[i]);
    return true;
}

/// Reads one node or link file: the two header blocks, then count + extra
/// records. The type bytes give the width; when `width` is already known (the
/// node file was read) the link file must have the same one. The count must
/// fit the format and the file before any storage is taken, so a corrupt
/// count cannot ask for an absurd allocation.
template <class NarrowRecord, class Record>
std::int32_t ReadRecordFile(BinaryFile& file, const RecordFileKind& kind, std::optional<NetworkWidth>& width,
                            std::uint32_t& count, std::int64_t& fileTime, std::vector<Record>& records) {
    if (!file.IsOpen()) return BuiltNetwork::kShortRecords;
    const auto size = file.Size();
    if (!size) return BuiltNetwork::kShortRecords;
    unsigned char header[kHeaderBlock];
    if (!file.Seek(0) || !file.ReadExact(header, sizeof header)) return BuiltNetwork::kNoHeader;
    if (std::memcmp(header, kMagic, 4) != 0) return BuiltNetwork::kBadMagic;
    NetworkWidth fileWidth;
    if (std::memcmp(header + 4, kind.narrowType, 4) == 0) {
        fileWidth = NetworkWidth::kNarrow;
    } else if (std::memcmp(header + 4, kind.wideType, 4) == 0) {
        fileWidth = NetworkWidth::kWide;
    } else {
        return BuiltNetwork::kWrongFileType;
    }
    if (width && *width != fileWidth) return BuiltNetwork::kWrongFileType;
    if (!file.ReadExact(header, sizeof header)) return BuiltNetwork::kNoSecondHeader;
    const std::uint32_t fileCount = ReadLittle32(header + kind.countOffset);
    if (fileCount > (fileWidth == NetworkWidth::kWide ? kind.wideMax : kind.narrowMax)) {
        return BuiltNetwork::kInconsistent;
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(fileCount) + kind.extraRecords;
    try {
        if (!ReadWidened<NarrowRecord>(file, fileWidth, wanted, records)) return BuiltNetwork::kShortRecords;
    } catch (const std::bad_alloc&) {
        return BuiltNetwork::kNoStorage;
    } catch (const std::length_error&) {
        return BuiltNetwork::kNoStorage;
    }
    width = fileWidth;
    count = fileCount;
    fileTime = file.ModificationTime();
    return BuiltNetwork::kLoaded;
}

const RecordFileKind kNodeFile{kNodeType, kWideNodeType, kNodeCountOffset, kMaxNodes, kMaxWideNodes, 2};
const RecordFileKind kLinkFile{kLinkType, kWideLinkType, kLinkCountOffset, kMaxLinks, kMaxWideLinks, 1};

}  // namespace

BuiltNetwork::BuiltNetwork(const std::string& linkFileName, const std::string& nodeFileName)
    : m_nodeFileName(nodeFileName), m_linkFileName(linkFileName) {
    Init();
    Load();
}

BuiltNetwork::~BuiltNetwork() {
    while (m_openCount > 0) CloseFiles();
    m_status = kDestroyed;
}

void BuiltNetwork::Init() {
    m_status = kLoaded;
    m_links.clear();
    m_nodes.clear();
    m_linkFileTime = 0;
    m_nodeFileTime = 0;
    m_loaded = 0;
    m_openCount = 0;
    m_nodeFile.Close();
    m_linkFile.Close();
    m_nodeCount = 0;
    m_linkCount = 0;
}

bool BuiltNetwork::OpenFiles() {
    if (m_openCount != 0) {
        ++m_openCount;
        return true;
    }
    for (int attempt = 0; attempt < kNodeFileOpenAttempts && !m_nodeFile.IsOpen(); ++attempt) {
        m_nodeFile = BinaryFile(m_nodeFileName);
    }
    if (!m_nodeFile.IsOpen()) return false;
    m_linkFile = BinaryFile(m_linkFileName);
    if (!m_linkFile.IsOpen()) {
        m_nodeFile.Close();
        return false;
    }
    m_openCount = 1;
    return true;
}

void BuiltNetwork::CloseFiles() {
    if (m_openCount == 0) return;
    if (--m_openCount == 0) {
        m_nodeFile.Close();
        m_linkFile.Close();
    }
}

std::int32_t BuiltNetwork::Load() {
    if (m_nodeFileName.empty() || m_linkFileName.empty()) return m_status = kEmptyFileName;
    if (!OpenFiles()) return m_status = kCannotOpen;

    std::int32_t result = kLoaded;
    std::optional<NetworkWidth> width;
    if ((m_loaded & 1) == 0) {
        result = ReadRecordFile<NarrowNodeRecord>(m_nodeFile, kNodeFile, width, m_nodeCount, m_nodeFileTime, m_nodes);
        if (result == kLoaded) m_loaded |= 1;
    } else {
        width = m_width;
    }
    if (result == kLoaded) {
        result = ReadRecordFile<NarrowLinkRecord>(m_linkFile, kLinkFile, width, m_linkCount, m_linkFileTime, m_links);
        if (result == kLoaded) m_loaded |= 2;
    }
    CloseFiles();
    if (result == kLoaded) {
        m_width = *width;
        if (!RecordsConsistent()) result = kInconsistent;
    }
    if (result != kLoaded) {
        // Nothing half-read stays behind: a failed network has no records.
        m_nodes.clear();
        m_links.clear();
        m_nodeCount = m_linkCount = 0;
        m_loaded = 0;
        m_width = NetworkWidth::kNarrow;
        return m_status = result;
    }
    MarkReverseLinks();
    return m_status = kLoaded;
}

bool BuiltNetwork::RecordsConsistent() const {
    // Every link range must lie within links 1 to L and never run backwards;
    // every link must lead to node 0 (a banned-turn record) or 1 to N.
    std::uint32_t previous = 1;
    for (std::uint32_t node = 1; node <= m_nodeCount + 1; ++node) {
        const std::uint32_t first = m_nodes[node].firstLink;
        if (first < previous || first > m_linkCount + 1) return false;
        previous = first;
    }
    for (std::uint32_t link = 1; link <= m_linkCount; ++link) {
        const LinkRecord& record = m_links[link];
        if (record.toNode > m_nodeCount) return false;
        // A wide ban's nodes are checked as its links are; a narrow ban is
        // taken as the narrow files always were.
        if (m_width == NetworkWidth::kWide && record.IsBan() &&
            (record.BanFromNode() > m_nodeCount || record.BanToNode() > m_nodeCount))
            return false;
    }
    return true;
}

void BuiltNetwork::CopyFrom(const BuiltNetwork& other) {
    std::vector<NodeRecord> nodes;
    std::vector<LinkRecord> links;
    try {
        nodes = other.m_nodes;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate space for copy of nodes");
    }
    try {
        links = other.m_links;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate space for copy of links");
    }
    m_nodes = std::move(nodes);
    m_links = std::move(links);
    m_nodeCount = other.m_nodeCount;
    m_linkCount = other.m_linkCount;
    m_width = other.m_width;
}

std::string BuiltNetwork::ErrorText() const { return HostString(static_cast<unsigned>(1000 - m_status)); }

std::uint32_t BuiltNetwork::FromNode(std::uint32_t link) const {
    if (m_nodeCount == 0 || link == 0 || link > m_linkCount) return 0;
    // The reverse link's start node is the usual answer; look there first.
    const std::uint32_t t = m_links[link].toNode;
    if (t != 0) {
        for (std::uint32_t m = FirstLink(t); m < EndLink(t); ++m) {
            const std::uint32_t u = m_links[m].toNode;
            if (u != 0 && FirstLink(u) <= link && link < EndLink(u)) return u;
        }
    }
    std::uint32_t lo = 1;
    std::uint32_t hi = m_nodeCount + 1;
    while (hi != lo) {
        const std::uint32_t mid = (lo + hi) / 2;
        if (FirstLink(mid) <= link) {
            if (EndLink(mid) > link) return mid;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}

std::uint32_t BuiltNetwork::FindLink(std::uint32_t a, std::uint32_t b, std::uint16_t road) const {
    if (a == 0 || b == 0 || a > m_nodeCount || b > m_nodeCount) return 0;
    for (std::uint32_t m = FirstLink(a); m < EndLink(a); ++m) {
        if (m_links[m].toNode == b && m_links[m].road == road) return m;
    }
    return 0;
}

std::uint32_t BuiltNetwork::ReverseLink(std::uint32_t fromNode, std::uint32_t link) const {
    if (link == 0 || link > m_linkCount) return 0;
    const LinkRecord& forward = m_links[link];
    const std::uint32_t t = forward.toNode;
    if (t == 0 || fromNode == 0) return 0;
    std::uint32_t first = 0;
    for (std::uint32_t m = FirstLink(t); m < EndLink(t); ++m) {
        if (m_links[m].toNode != fromNode) continue;
        if (m_links[m].road == forward.road) return m;
        if (first == 0) first = m;
    }
    return first;
}

const LinkRecord* BuiltNetwork::ReverseLinkRecord(std::uint32_t fromNode, std::uint32_t link) const {
    const std::uint32_t reverse = ReverseLink(fromNode, link);
    return reverse == 0 ? nullptr : &m_links[reverse];
}

void BuiltNetwork::MarkReverseLinks() {
    std::uint32_t pairFrom = 0;
    std::uint32_t pairTo = 0;
    std::uint32_t previousLink = 0;
    LinkIterator it(*this);
    while (it.Next()) {
        const std::uint32_t l = it.LinkNumber();
        LinkRecord& link = m_links[l];
        if (!link.IsBan()) {
            const std::uint32_t reverse = ReverseLink(it.FromNode(), l);
            if (it.FromNode() == pairFrom && link.toNode == pairTo) {
                // A parallel link right after its twin: both are marked.
                link.flags |= kReverseOnOtherRoad;
                // A banned-turn record between the twins is not marked: its
                // flags word holds the road a wide ban leaves over.
                if (!m_links[previousLink].IsBan()) m_links[previousLink].flags |= kReverseOnOtherRoad;
                if (reverse != 0) {
                    link.flags |= kReverseLinkExists;
                } else {
                    link.flags &= static_cast<std::uint16_t>(~kReverseLinkExists);
                }
            } else {
                pairFrom = it.FromNode();
                pairTo = link.toNode;
                if (reverse == 0) {
                    link.flags &= static_cast<std::uint16_t>(~(kReverseLinkExists | kReverseOnOtherRoad));
                } else {
                    LinkRecord& back = m_links[reverse];
                    link.flags |= kReverseLinkExists;
                    back.flags |= kReverseLinkExists;
                    if (link.road == back.road) {
                        link.flags &= static_cast<std::uint16_t>(~kReverseOnOtherRoad);
                        back.flags &= static_cast<std::uint16_t>(~kReverseOnOtherRoad);
                    } else {
                        link.flags |= kReverseOnOtherRoad;
                        back.flags |= kReverseOnOtherRoad;
                    }
                }
            }
        }
        previousLink = l;
    }
}

BuiltNetwork::LinkIterator::LinkIterator(const BuiltNetwork& network) : m_network(network) {}

bool BuiltNetwork::LinkIterator::Next() {
    const std::uint32_t nodeCount = m_network.NodeCount();
    if (m_node == 0) {
        m_node = 1;
        if (nodeCount == 0) return false;
        m_link = m_network.FirstLink(1);
    } else {
        ++m_link;
    }
    while (m_node <= nodeCount && m_link >= m_network.EndLink(m_node)) {
        ++m_node;
        if (m_node <= nodeCount) m_link = m_network.FirstLink(m_node);
    }
    return m_node <= nodeCount;
}

}  // namespace tarvo
