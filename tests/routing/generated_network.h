#pragma once

#include <cstdint>

#include "tarvo/routing/route_options.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// A road-like network for the search's benchmark and its comparison with the
/// heap reference: a grid of width x height nodes with jittered lengths, a
/// few gaps, main roads every eighth row and column, one-way streets, banned
/// turns, and links that the generated options avoid, close, penalise or
/// favour. The same seed always gives the same network.
netwriter::NetworkDescription GenerateRoadNetwork(std::uint16_t width, std::uint16_t height, std::uint32_t seed);

/// The options the generated network is meant to be searched with: links
/// with attribute bit 9 avoided, bit 10 closed, grade 3 penalised, bit 13
/// favoured; costMode as given.
RouteOptions GeneratedNetworkOptions(std::int32_t costMode);

/// Width and height of the benchmark's network: about 63,000 link records.
inline constexpr std::uint16_t kBenchmarkGridWidth = 132;
inline constexpr std::uint16_t kBenchmarkGridHeight = 130;

}  // namespace tarvo::test
