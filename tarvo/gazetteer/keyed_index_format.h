#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvo {

/// Layout of the gazetteer index file (.GDX); docs/gazetteer-index.md
/// describes it in full. All numbers are little-endian.
///
///   0  8  magic "TARVOGDX"
///   8  4  version (1)
///  12  4  number of indexes (2)
///  16  4  key length of index 0, 20  4  entry count of index 0
///  24  4  key length of index 1, 28  4  entry count of index 1
///  32  4  size of the whole file in bytes
///  36  4  CRC-32 of every byte after the header
///  40     entries of index 0, then entries of index 1; an entry is its key
///         followed by the 4-byte data-file offset; each index sorted by key
namespace keyed_index_format {

inline constexpr std::array<char, 8> kMagic = {'T', 'A', 'R', 'V', 'O', 'G', 'D', 'X'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 40;
inline constexpr std::size_t kIndexCount = 2;
inline constexpr std::size_t kOffsetSize = 4;
/// Keys are at most this long; a file claiming longer keys is damaged.
inline constexpr std::size_t kMaxKeyLength = 16;

inline constexpr std::size_t kVersionAt = 8;
inline constexpr std::size_t kIndexCountAt = 12;
inline constexpr std::size_t kFirstIndexAt = 16;  // key length, entry count; 8 bytes per index
inline constexpr std::size_t kFileSizeAt = 32;
inline constexpr std::size_t kChecksumAt = 36;

}  // namespace keyed_index_format

/// Result codes of the keyed index manager. 0 is success; 46 and 125 have
/// the meanings the gazetteer relies on; the rest are this manager's own.
namespace keyed_index_code {

inline constexpr int kOk = 0;
inline constexpr int kFileNumberInUse = 46;
inline constexpr int kAlreadyInitialised = 125;
inline constexpr int kNotInitialised = 150;
inline constexpr int kBadFileNumber = 151;   ///< outside 0 to 7, or not open for Close
inline constexpr int kCannotOpen = 152;      ///< missing or unreadable file
inline constexpr int kCannotRead = 153;      ///< the file opened but its bytes could not be read
inline constexpr int kNotAnIndexFile = 154;  ///< no magic: some other kind of file
inline constexpr int kBadVersion = 155;      ///< an index file of another version
inline constexpr int kWrongSize = 156;       ///< truncated, or longer than its header says
inline constexpr int kDamaged = 157;         ///< checksum, key lengths, order or offsets wrong
inline constexpr int kIndexNotOpen = 158;    ///< a lookup on an index number with no file
inline constexpr int kWrongKeyWidth = 159;   ///< node keys of the other network width

}  // namespace keyed_index_code

}  // namespace tarvo
