#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tarvo/network/network_records.h"

namespace tarvo::netwriter {

/// One place of the gazetteer data file, in the terms of its record (44 bytes
/// on a narrow network, 46 on a wide one).
struct GazetteerPlace {
    /// Windows-1252 bytes, at most 32 and no NUL: the name, one or more
    /// spaces, then the region as the last word (see ComposePlaceText).
    std::string text;
    std::uint8_t flags = 0;  ///< 0x01 secondary entry, 0x04 off the network
    std::uint32_t node = 0;
    std::uint16_t easting = 0;         ///< 0 = none given
    std::uint16_t northing = 0;        ///< 0 = none given
    std::uint16_t accessDistance = 0;  ///< tenths of the distance unit (off-network places)
    std::uint16_t accessTime = 0;      ///< tenths of a minute (off-network places)
};

/// The record text for a name and a region (one word, may be empty) that the
/// gazetteer splits back into the same two. A name of several words without a
/// region gets a trailing space so that its last word is not taken for one.
/// @throws std::invalid_argument when the region holds a space, the name is
///         shorter than two characters while a region is given, or the text
///         would not fit in 32 characters.
std::string ComposePlaceText(const std::string& name, const std::string& region);

/// The bytes of a gazetteer data file: a blank record at offset 0 (offset 0
/// means "no entry" to the index), then one record per place in the given
/// order, the first at offset 44 (46 on a wide network).
/// @throws std::invalid_argument for a text longer than 32 bytes or holding
///         a NUL, a node beyond 16 bits on a narrow network, or more places
///         than 32-bit offsets reach.
std::string GazetteerDataBytes(const std::vector<GazetteerPlace>& places, NetworkWidth width = NetworkWidth::kNarrow);

/// Builds the gazetteer index file from a gazetteer data file: every record
/// after the blank one gets a name index entry (the name key of the name part
/// of its text) and a node index entry.
/// @throws std::runtime_error naming the file when the data file cannot be
///         read or is not a whole number of records, or a file cannot be written.
/// The node keys are of the network's width, which the header's key length tells.
void BuildGazetteerIndex(const std::filesystem::path& dataPath, const std::filesystem::path& indexPath,
                         NetworkWidth width = NetworkWidth::kNarrow);

/// Writes the gazetteer data file (GazetteerDataBytes) and builds its index
/// file from it. The network writer calls this with the definition's GAZ
/// and GDX sibling files.
/// @throws as GazetteerDataBytes and BuildGazetteerIndex.
void WriteGazetteer(const std::vector<GazetteerPlace>& places, const std::filesystem::path& dataPath,
                    const std::filesystem::path& indexPath, NetworkWidth width = NetworkWidth::kNarrow);

}  // namespace tarvo::netwriter
