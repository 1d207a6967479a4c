#pragma once

#include <cstdint>

namespace tarvo::build {

/// The bits of a link's `attributes` word as the builder writes them. The
/// route options test bits 0-1, 2-3, 7, 9, 10, 11-12 and 13; the other bits
/// describe the road for route text and for hosts. docs/attribute-bits.md
/// holds the table.
namespace attribute {

/// Bits 0-1: the road's grade.
inline constexpr std::uint16_t kGradeMask = 0x0003;
inline constexpr std::uint16_t kGradeMajor = 0x0000;      ///< trunk and primary roads
inline constexpr std::uint16_t kGradeMotorway = 0x0001;   ///< motorways and their slip roads
inline constexpr std::uint16_t kGradeSecondary = 0x0002;  ///< secondary and tertiary roads, ferries
inline constexpr std::uint16_t kGradeMinor = 0x0003;      ///< every smaller road

/// Bits 2-3: access. Both bits mean private; bit 2 alone, destination only.
inline constexpr std::uint16_t kDestinationOnly = 0x0004;
inline constexpr std::uint16_t kPrivate = 0x000C;

inline constexpr std::uint16_t kRoundabout = 0x0010;
inline constexpr std::uint16_t kOneWay = 0x0020;  ///< the reverse direction may not be driven
inline constexpr std::uint16_t kTunnel = 0x0040;
inline constexpr std::uint16_t kToll = 0x0080;
inline constexpr std::uint16_t kBridge = 0x0100;
inline constexpr std::uint16_t kFerry = 0x0200;
inline constexpr std::uint16_t kUnpaved = 0x0400;

/// Bits 11-12: heavy goods vehicles. Bit 12 alone bans them; both bits let
/// them in for delivery only.
inline constexpr std::uint16_t kGoodsDeliveryOnly = 0x1800;
inline constexpr std::uint16_t kNoGoodsVehicles = 0x1000;

inline constexpr std::uint16_t kMainRoute = 0x2000;  ///< motorways and trunk roads
inline constexpr std::uint16_t kSlipRoad = 0x4000;   ///< a *_link road joining two others

}  // namespace attribute

/// Bit of `nodeFlags` set on nodes where a road goes straight on: some link
/// in has a link out ahead on the same road, named by the out link's
/// selector B. Route text folds such a pair into one instruction.
inline constexpr std::uint16_t kStraightThroughNode = 0x0100;

}  // namespace tarvo::build
