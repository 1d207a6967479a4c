#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

// The code bytes of raw link text. Bytes below 0x80 are characters; a line
// feed ends a line.
inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr unsigned char kCodeSpaces = 0x80;       ///< + n: n spaces
inline constexpr unsigned char kCodeMarker = 0x81;       ///< + x: marker line (format 0), code character x (format 1)
inline constexpr unsigned char kCodeInstruction = 0x82;  ///< instruction-start line (format 0)
inline constexpr unsigned char kCodeLiteral = 0x83;      ///< + x: the byte x itself
inline constexpr unsigned char kCodeTokenFirst = 0x85;   ///< 0x85 to 0x88 + b: token reference
inline constexpr unsigned char kCodeTokenLast = 0x88;
inline constexpr unsigned char kCodeDistance = 0x89;  ///< + b, or + 0xFF lo hi: tenths of a distance unit
inline constexpr unsigned char kDistanceWide = 0xFF;
inline constexpr unsigned char kCodeTextLine = 0x8A;  ///< plain text line
inline constexpr unsigned char kCodeEnd = 0x8B;       ///< end of the whole text
inline constexpr unsigned char kCodeNextLink = 0x8C;  ///< + tag byte: line for the next link (format 0)
inline constexpr unsigned char kCodeTagFirst = 0x8D;  ///< 0x8D to 0x94: tag 0 to 7 (format 0)
inline constexpr unsigned char kCodeTagLast = 0x94;

/// Tag and selector value meaning "none".
inline constexpr std::uint32_t kNoTag = 8;

namespace detail {

inline bool IsTagByte(unsigned char c) { return c >= kCodeTagFirst && c <= kCodeTagLast; }
inline bool IsTokenLead(unsigned char c) { return c >= kCodeTokenFirst && c <= kCodeTokenLast; }

/// How many bytes the code at bytes[0] takes, with its operands: the codes
/// with one operand byte take 2, a distance 2 or 4, every other byte 1. One
/// rule serves every walker over raw text, so that a line feed or an end code
/// standing as an operand never ends a line.
inline std::size_t CodeLength(const unsigned char* bytes, std::size_t available) {
    const unsigned char c = bytes[0];
    if (c < kCodeSpaces) return 1;  // printable text, a line feed: most bytes
    if (c == kCodeSpaces || c == kCodeMarker || c == kCodeLiteral || IsTokenLead(c) || c == kCodeNextLink) return 2;
    if (c == kCodeDistance) return (available >= 2 && bytes[1] == kDistanceWide) ? 4 : 2;
    return 1;
}

/// The value of a distance code at bytes[0] (tenths of a distance unit); the
/// caller has checked that CodeLength bytes are available.
inline std::uint16_t DistanceValue(const unsigned char* bytes) {
    if (bytes[1] != kDistanceWide) return bytes[1];
    return static_cast<std::uint16_t>(bytes[2] + 256 * bytes[3]);
}

}  // namespace detail
}  // namespace tarvo
