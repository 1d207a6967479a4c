#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/built_network.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// A place of a written gazetteer as the engine would hand it out.
Place PlaceOf(const netwriter::GazetteerPlace& entry);

/// The banned turns of a network as (via, from, to, road in, road out).
using BanSet = std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t>>;
BanSet BansOf(const netwriter::NetworkDescription& network);

/// The nodes a path of links passes, from its first link's start node.
std::vector<std::uint32_t> PathNodes(const BuiltNetwork& network, const std::vector<std::uint32_t>& path);

/// The first banned turn the path makes, as text, or an empty string.
std::string BannedTurnIn(const BuiltNetwork& network, const std::vector<std::uint32_t>& path, const BanSet& bans);

}  // namespace tarvo::test
