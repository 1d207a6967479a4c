#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "tarvo/gazetteer/name_key.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

/// One 44-byte record of a narrow network's gazetteer data file. The text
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

/// One 46-byte record of a wide network's gazetteer data file: the narrow
/// record with a 32-bit node, kept as two 16-bit halves (low half first) so
/// that every word stays at an even offset. The gazetteer reads records of
/// either width as this one.
struct WidePlaceRecord {
    char text[33];
    std::uint8_t flags;
    std::uint16_t nodeLow;
    std::uint16_t nodeHigh;
    std::uint16_t easting;
    std::uint16_t northing;
    std::uint16_t accessDistance;
    std::uint16_t accessTime;

    std::uint32_t Node() const { return nodeLow | static_cast<std::uint32_t>(nodeHigh) << 16; }
    void SetNode(std::uint32_t node) {
        nodeLow = static_cast<std::uint16_t>(node);
        nodeHigh = static_cast<std::uint16_t>(node >> 16);
    }
};
static_assert(sizeof(WidePlaceRecord) == 46 && std::is_trivially_copyable_v<WidePlaceRecord>);
static_assert(offsetof(WidePlaceRecord, nodeLow) == 34 && offsetof(WidePlaceRecord, easting) == 38 &&
              offsetof(WidePlaceRecord, accessTime) == 44);

/// Bytes of one record of the gazetteer data file in the network's width.
inline constexpr std::size_t PlaceRecordSize(NetworkWidth width) {
    return width == NetworkWidth::kWide ? sizeof(WidePlaceRecord) : sizeof(PlaceRecord);
}

/// A record of the other width with the same fields but the node, which the
/// caller sets: widening keeps it whole, narrowing must first check it fits.
template <class To, class From>
To WithPlaceFields(const From& from) {
    To to{};
    std::memcpy(to.text, from.text, sizeof to.text);
    to.flags = from.flags;
    to.easting = from.easting;
    to.northing = from.northing;
    to.accessDistance = from.accessDistance;
    to.accessTime = from.accessTime;
    return to;
}

/// The record at bytes, which hold PlaceRecordSize(width) of them.
inline WidePlaceRecord ReadPlaceRecord(const void* bytes, NetworkWidth width) {
    WidePlaceRecord wide;
    if (width == NetworkWidth::kWide) {
        std::memcpy(&wide, bytes, sizeof wide);
        return wide;
    }
    PlaceRecord narrow;
    std::memcpy(&narrow, bytes, sizeof narrow);
    wide = WithPlaceFields<WidePlaceRecord>(narrow);
    wide.SetNode(narrow.node);
    return wide;
}

/// The record text holds at most this many characters, whether or not a NUL ends it.
inline constexpr std::size_t kPlaceTextLength = 32;

/// The record's text up to its NUL, never beyond 32 characters.
template <class Record>
std::string_view PlaceRecordText(const Record& record) {
    const void* nul = std::memchr(record.text, '\0', kPlaceTextLength);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - record.text) : kPlaceTextLength;
    return {record.text, length};
}

/// Key lengths of the two indexes of the gazetteer index file.
inline constexpr std::size_t kNameIndexKeyLength = NameKey::kBufferSize;
inline constexpr std::size_t kNodeIndexKeyLength = 6;
inline constexpr std::size_t kWideNodeIndexKeyLength = 8;
inline constexpr std::size_t NodeIndexKeyLength(NetworkWidth width) {
    return width == NetworkWidth::kWide ? kWideNodeIndexKeyLength : kNodeIndexKeyLength;
}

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

/// Node index key of a wide network: the 32-bit node high byte first, then
/// the offset. The first NodeKeyNodeBytes bytes of a key are its node.
inline std::array<std::uint8_t, kWideNodeIndexKeyLength> WideNodeIndexKey(std::uint32_t node, std::uint32_t offset) {
    std::array<std::uint8_t, kWideNodeIndexKeyLength> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(node >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
    return bytes;
}
inline constexpr std::size_t NodeKeyNodeBytes(NetworkWidth width) { return width == NetworkWidth::kWide ? 4 : 2; }

}  // namespace tarvo
