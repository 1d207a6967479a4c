#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "tarvo/gazetteer/name_key.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

/// One 44-byte record of the gazetteer data file, used in place. The text
/// holds the place name, one or more spaces and the region as its last word.
struct PlaceRecord {
    char text[33];       ///< Windows-1252, NUL-terminated when shorter than 33
    std::uint8_t flags;  ///< Place::kSecondaryEntry, Place::kOffNetwork, others copied
    std::uint16_t node;
    std::uint16_t easting;         ///< grid easting; 0 = none given
    std::uint16_t northing;        ///< grid northing; 0 = none given
    std::uint16_t accessDistance;  ///< tenths of the distance unit, for off-network places
    std::uint16_t accessTime;      ///< tenths of a minute, for off-network places
};
static_assert(sizeof(PlaceRecord) == 44 && std::is_trivially_copyable_v<PlaceRecord>);
static_assert(offsetof(PlaceRecord, flags) == 33 && offsetof(PlaceRecord, node) == 34 &&
              offsetof(PlaceRecord, accessTime) == 42);

/// The record text holds at most this many characters, whether or not a NUL ends it.
inline constexpr std::size_t kPlaceTextLength = 32;

/// The record's text up to its NUL, never beyond 32 characters.
inline std::string_view PlaceRecordText(const PlaceRecord& record) {
    const void* nul = std::memchr(record.text, '\0', kPlaceTextLength);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - record.text) : kPlaceTextLength;
    return {record.text, length};
}

/// Key lengths of the two indexes of the gazetteer index file.
inline constexpr std::size_t kNameIndexKeyLength = NameKey::kBufferSize;
inline constexpr std::size_t kNodeIndexKeyLength = 6;

/// Name index key: the 12 key characters, then the record's offset high byte
/// first, so that equal names keep file order and every full key is unique.
/// Offset 0 gives the search target that lands on the first entry of a name.
inline std::array<std::uint8_t, kNameIndexKeyLength> NameIndexKey(const NameKey& key, std::uint32_t offset) {
    std::array<std::uint8_t, kNameIndexKeyLength> bytes{};
    std::memcpy(bytes.data(), key.Data(), NameKey::kLength);
    for (int i = 0; i < 4; ++i) bytes[NameKey::kLength + i] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
    return bytes;
}

/// Node index key: the node high byte first, then the offset as above.
inline std::array<std::uint8_t, kNodeIndexKeyLength> NodeIndexKey(std::uint16_t node, std::uint32_t offset) {
    std::array<std::uint8_t, kNodeIndexKeyLength> bytes{};
    bytes[0] = static_cast<std::uint8_t>(node >> 8);
    bytes[1] = static_cast<std::uint8_t>(node & 0xFF);
    for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
    return bytes;
}

}  // namespace tarvo
