#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/local_grid.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// The gazetteer and node importance of a network.
struct GazetteerContents {
    std::vector<netwriter::GazetteerPlace> places;
    /// Importance byte of every node, entry 0 for node 0.
    std::vector<std::uint8_t> importance;
    /// Important nodes by category 1 to 9 (importantNodes[0] is category 1).
    std::array<std::vector<std::uint32_t>, 9> importantNodes;
    std::size_t townCount = 0;    ///< entries from place=* nodes
    std::size_t streetCount = 0;  ///< entries for named streets
};

/// Builds the gazetteer: every named place=* node, attached to a node of the
/// network's largest strongly connected part (so that any two places can be
/// routed between) where a driver reaches it (PlaceAttachment), off the
/// network with an access leg when
/// the leg is at least a tenth of the distance unit long; and every named
/// street, as one entry per connected stretch of ways of that name, at the
/// junction nearest to the stretch's middle, marked as a secondary entry so
/// that a node lookup prefers a town.
///
/// Node importance: the high four bits rank the most important place on the
/// node (city 8, town 6, village 4, suburb 3, hamlet 2, other places 1), the
/// low four bits the most important road class through it (motorway 6 ...
/// minor road 1). Categories: 1 cities, 2 towns, 3 villages, 4 suburbs,
/// 5 hamlets, 6 other places, 7 junctions of three or more links where a
/// motorway or trunk road meets.
class GazetteerBuilder {
public:
    /// `metresPerTenth` as for the road graph; `region` is one word put after
    /// every name (empty for none).
    GazetteerBuilder(const LocalGrid& grid, double metresPerTenth, std::string region)
        : m_grid(grid), m_metresPerTenth(metresPerTenth), m_region(std::move(region)) {}

    GazetteerContents Build(const OsmExtract& extract, const RoadGraph& graph) const;

    /// The record text for a name and the builder's region, the name cut to
    /// fit 32 characters; empty when the name is unusable (fewer than two
    /// characters).
    std::string PlaceText(const std::string& name) const;

private:
    const LocalGrid& m_grid;
    double m_metresPerTenth;
    std::string m_region;
};

}  // namespace tarvo::build
