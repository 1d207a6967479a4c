#pragma once

#include <cstdint>
#include <type_traits>

namespace tarvo {

/// One node as the node file stores it. A node's links are the link records
/// from its firstLink up to, not including, the next node's firstLink.
struct NodeRecord {
    std::uint16_t firstLink;
    std::uint16_t nodeReserved1;
    std::uint16_t nodeReserved2;
    std::uint16_t nodeFlags;
};
static_assert(sizeof(NodeRecord) == 8 && std::is_trivially_copyable_v<NodeRecord>);

/// One link as the link file stores it. A record whose toNode is 0 is a
/// banned-turn record; its words 1 to 4 are read through the Ban* helpers.
struct LinkRecord {
    std::uint16_t toNode;
    std::uint16_t distance;  ///< tenths of the network's distance unit
    std::uint16_t time;      ///< tenths of a minute
    std::uint16_t limit;     ///< high byte: level compared with the options' level limit
    std::uint16_t road;
    std::uint16_t attributes;
    std::uint16_t flags;  ///< bits 14 and 15 are set at load time

    bool IsBan() const { return toNode == 0; }
    /// Banned turn: arriving from BanFromNode over BanRoadIn, leaving towards
    /// BanToNode over BanRoadOut.
    std::uint16_t BanFromNode() const { return distance; }
    std::uint16_t BanToNode() const { return time; }
    std::uint16_t BanRoadIn() const { return limit; }
    std::uint16_t BanRoadOut() const { return road; }
};
static_assert(sizeof(LinkRecord) == 14 && std::is_trivially_copyable_v<LinkRecord>);

inline constexpr std::uint16_t kReverseLinkExists = 0x8000;   ///< flags bit 15
inline constexpr std::uint16_t kReverseOnOtherRoad = 0x4000;  ///< flags bit 14

/// Format limits: node and link numbers are 16-bit, and node record N + 1
/// carries L + 1 in its 16-bit firstLink.
inline constexpr std::uint32_t kMaxNodes = 65535;
inline constexpr std::uint32_t kMaxLinks = 65534;

}  // namespace tarvo
