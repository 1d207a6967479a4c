#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

// The link text index file of a narrow network: one little-endian 32-bit
// entry per link number, entry n at byte 4 n. Bits 0 to 23 are the offset of
// the link's text in the link text file, bits 24 to 27 its selector A, bits
// 28 to 31 its selector B.
inline constexpr std::uint32_t kTextIndexEntrySize = 4;
// A wide network's index: 8 bytes per link number, entry n at byte 8 n: the
// 32-bit offset, selector A, selector B and two zero bytes, so that the text
// file may pass 16 MiB.
inline constexpr std::uint32_t kWideTextIndexEntrySize = 8;
inline constexpr std::uint32_t kTextOffsetMask = 0x00FFFFFF;
inline constexpr unsigned kSelectorAShift = 24;
inline constexpr unsigned kSelectorBShift = 28;
/// At most this many bytes of one link's text are read.
inline constexpr std::size_t kMaxLinkTextRead = 1023;

}  // namespace tarvo
