#pragma once

#include <cstdint>
#include <type_traits>

namespace tarvo {

/// The two variants of the network files. Narrow files number nodes and
/// links with 16 bits, wide files with 32; the node and link files tell which
/// by their file-type bytes, and every other file of the set follows them.
enum class NetworkWidth : std::uint8_t { kNarrow, kWide };

/// One node in memory, laid out as the wide node file stores it. A node's
/// links are the link records from its firstLink up to, not including, the
/// next node's firstLink.
struct NodeRecord {
    std::uint32_t firstLink;
    std::uint16_t nodeReserved1;
    std::uint16_t nodeReserved2;
    std::uint16_t nodeFlags;
    std::uint16_t nodeReserved3;  ///< 0 in the files
};
static_assert(sizeof(NodeRecord) == 12 && std::is_trivially_copyable_v<NodeRecord>);

/// One link in memory, laid out as the wide link file stores it. A record
/// whose toNode is 0 is a banned-turn record; its other bytes are read
/// through the Ban* helpers.
struct LinkRecord {
    std::uint32_t toNode;
    std::uint16_t distance;  ///< tenths of the network's distance unit
    std::uint16_t time;      ///< tenths of a minute
    std::uint16_t limit;     ///< high byte: level compared with the options' level limit
    std::uint16_t road;
    std::uint16_t attributes;
    std::uint16_t flags;  ///< bits 14 and 15 are set at load time

    bool IsBan() const { return toNode == 0; }
    /// Banned turn: arriving from BanFromNode over BanRoadIn, leaving towards
    /// BanToNode over BanRoadOut. The two nodes fill bytes 4 to 11, the two
    /// roads bytes 12 to 15, so a ban's flags word is a road.
    std::uint32_t BanFromNode() const { return distance | static_cast<std::uint32_t>(time) << 16; }
    std::uint32_t BanToNode() const { return limit | static_cast<std::uint32_t>(road) << 16; }
    std::uint16_t BanRoadIn() const { return attributes; }
    std::uint16_t BanRoadOut() const { return flags; }

    /// A banned-turn record in memory.
    static LinkRecord Ban(std::uint32_t fromNode, std::uint32_t toNode, std::uint16_t roadIn, std::uint16_t roadOut) {
        return {0,
                static_cast<std::uint16_t>(fromNode),
                static_cast<std::uint16_t>(fromNode >> 16),
                static_cast<std::uint16_t>(toNode),
                static_cast<std::uint16_t>(toNode >> 16),
                roadIn,
                roadOut};
    }
};
static_assert(sizeof(LinkRecord) == 16 && std::is_trivially_copyable_v<LinkRecord>);

/// One node as the narrow node file stores it.
struct NarrowNodeRecord {
    std::uint16_t firstLink;
    std::uint16_t nodeReserved1;
    std::uint16_t nodeReserved2;
    std::uint16_t nodeFlags;
};
static_assert(sizeof(NarrowNodeRecord) == 8 && std::is_trivially_copyable_v<NarrowNodeRecord>);

/// One link as the narrow link file stores it. In a banned-turn record words
/// 1 to 4 are the node before, the node after, the road arriving and the road
/// leaving; words 5 and 6 are unused.
struct NarrowLinkRecord {
    std::uint16_t toNode;
    std::uint16_t distance;
    std::uint16_t time;
    std::uint16_t limit;
    std::uint16_t road;
    std::uint16_t attributes;
    std::uint16_t flags;
};
static_assert(sizeof(NarrowLinkRecord) == 14 && std::is_trivially_copyable_v<NarrowLinkRecord>);

/// The memory records of narrow file records, and back. A narrow ban's words
/// 1 to 4 become the wide ban's fields; its unused words 5 and 6 are dropped
/// (and written back as 0).
NodeRecord Widened(const NarrowNodeRecord& record);
LinkRecord Widened(const NarrowLinkRecord& record);
NarrowNodeRecord Narrowed(const NodeRecord& record);
NarrowLinkRecord Narrowed(const LinkRecord& record);

inline constexpr std::uint16_t kReverseLinkExists = 0x8000;   ///< flags bit 15
inline constexpr std::uint16_t kReverseOnOtherRoad = 0x4000;  ///< flags bit 14

/// Limits of the narrow format: node and link numbers are 16-bit, and node
/// record N + 1 carries L + 1 in its 16-bit firstLink.
inline constexpr std::uint32_t kMaxNodes = 65535;
inline constexpr std::uint32_t kMaxLinks = 65534;
/// Limits of the wide format: node record N + 1 carries L + 1 in 32 bits, and
/// N + 2 node records are counted in 32 bits.
inline constexpr std::uint32_t kMaxWideNodes = 0xFFFFFFFDu;
inline constexpr std::uint32_t kMaxWideLinks = 0xFFFFFFFEu;

}  // namespace tarvo
