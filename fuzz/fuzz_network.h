#pragma once

#include <cstdint>
#include <filesystem>

#include "tools/netwriter/network_description.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo::fuzz {

/// The network the seed corpora and the call-sequence target start from: six
/// towns, four named roads, a banned turn, important nodes, places with and
/// without coordinates, an off-network place.
///
///        Aldmoor(1) ---A41--- Brackwater(2) ---A41--- Corrington(3)
///            |                    |                       |
///           B2210                M7                      A52
///            |                    |                       |
///        Dunmere(4) ---B2210--- Eastholt(5) ----A52---- Fellgate(6)
///
/// textFormat 0 or 1 chooses the kind of link text written with it.
netwriter::NetworkDescription CountyNetwork(std::int32_t textFormat);

/// Gives every link of CountyNetwork a course: two way points for each
/// road, the reverse link running them backwards, except the M7, whose
/// two carriageways differ.
void AddCountyShapes(netwriter::NetworkDescription& network);

/// Link texts in the given text format for CountyNetwork, using every kind of
/// code byte, and a token file (scrambled when asked).
netwriter::TextDescription CountyTexts(std::int32_t textFormat, bool scrambleTokens);

/// Writes the network with its text files to the definition path.
void WriteCountyNetwork(std::int32_t textFormat, bool scrambleTokens, const std::filesystem::path& definitionPath,
                        NetworkWidth width = NetworkWidth::kNarrow);

}  // namespace tarvo::fuzz
