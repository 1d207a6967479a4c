#include "tools/tarvo-build/gazetteer_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <stdexcept>
#include <utility>

#include "tarvo/gazetteer/place.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/place_attachment.h"
#include "tools/tarvo-build/strong_component.h"

namespace tarvo::build {

namespace {

struct PlaceRank {
    const char* place;
    std::uint8_t rank;     // high four bits of the importance byte
    std::size_t category;  // 1 to 9
};
constexpr PlaceRank kPlaceRanks[] = {
    {"city", 8, 1},    {"town", 6, 2},    {"village", 4, 3}, {"suburb", 3, 4},
    {"borough", 3, 4}, {"quarter", 3, 4}, {"hamlet", 2, 5},
};
constexpr PlaceRank kOtherPlace{"", 1, 6};
constexpr std::size_t kMainJunctionCategory = 7;
constexpr std::uint8_t kMainRoadRank = 5;

const PlaceRank& RankOf(const std::string& place) {
    for (const PlaceRank& rank : kPlaceRanks) {
        if (place == rank.place) return rank;
    }
    return kOtherPlace;
}

/// Disjoint sets over way indexes, for grouping ways of one name.
class WayGroups {
public:
    explicit WayGroups(std::size_t count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    std::size_t Find(std::size_t x) {
        while (m_parent[x] != x) x = m_parent[x] = m_parent[m_parent[x]];
        return x;
    }
    void Join(std::size_t a, std::size_t b) { m_parent[Find(a)] = Find(b); }

private:
    std::vector<std::size_t> m_parent;
};

/// What the gazetteer needs to know of the network's nodes, by node number.
struct NodeFacts {
    std::vector<std::set<std::uint32_t>> neighbours;
    std::vector<std::uint8_t> classRank;  ///< most important road class through the node
    std::vector<bool> reachable;          ///< in the largest strongly connected part
    std::vector<GridPoint> points;
};

NodeFacts FactsOf(const RoadGraph& graph, const LocalGrid& grid) {
    const std::size_t nodeCount = graph.nodes.size();
    NodeFacts facts;
    facts.neighbours.resize(nodeCount + 1);
    facts.classRank.assign(nodeCount + 1, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    for (const auto& link : graph.links) {
        arcs.emplace_back(link.from, link.to);
        facts.neighbours[link.from].insert(link.to);
        facts.neighbours[link.to].insert(link.from);
    }
    for (const auto& [id, way] : graph.ways) {
        for (const auto& run : way.runs) {
            for (std::uint32_t node : run)
                facts.classRank[node] = std::max(facts.classRank[node], way.profile.classRank);
        }
    }
    facts.reachable = LargestStrongComponent(nodeCount, arcs);
    // A copy of a via way's node is reached only by the traffic of one
    // restriction: no place or street stands on it.
    for (std::size_t n = 1; n <= nodeCount; ++n) facts.reachable[n] = facts.reachable[n] && !graph.nodes[n - 1].copy;
    facts.points.resize(nodeCount + 1);
    for (std::size_t n = 1; n <= nodeCount; ++n) facts.points[n] = grid.ToGrid(graph.nodes[n - 1].position);
    return facts;
}

/// The named road ways grouped into stretches: ways of one name that share a
/// node. Stretches come in the order of their first way in the extract, so
/// that the output does not depend on hashing; each lists its ways' nodes.
struct Street {
    std::string name;  ///< Windows-1252
    std::set<std::uint32_t> nodes;
};

std::vector<Street> Streets(const OsmExtract& extract, const RoadGraph& graph) {
    std::vector<const RoadGraph::Way*> named;
    std::vector<std::string> names;
    for (const OsmWay& osmWay : extract.ways) {
        const auto found = graph.ways.find(osmWay.id);
        const std::string name = TagValue(osmWay.tags, "name");
        if (found == graph.ways.end() || name.empty()) continue;
        named.push_back(&found->second);
        names.push_back(codepage::ToWindows1252(name));
    }
    WayGroups groups(named.size());
    std::map<std::pair<std::string, std::uint32_t>, std::size_t> firstWayAtNode;
    for (std::size_t i = 0; i < named.size(); ++i) {
        for (const auto& run : named[i]->runs) {
            for (std::uint32_t node : run) {
                const auto [found, added] = firstWayAtNode.emplace(std::make_pair(names[i], node), i);
                if (!added) groups.Join(i, found->second);
            }
        }
    }
    std::vector<Street> streets;
    std::map<std::size_t, std::size_t> streetOfRoot;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto [found, added] = streetOfRoot.emplace(groups.Find(i), streets.size());
        if (added) streets.push_back({names[i], {}});
        for (const auto& run : named[i]->runs) streets[found->second].nodes.insert(run.begin(), run.end());
    }
    return streets;
}

/// The middle junction of a street: the reachable node where three or more
/// links meet nearest the middle of the street's nodes; any reachable node of
/// the street when none is a junction; 0 when none is reachable.
std::uint32_t MiddleJunction(const std::set<std::uint32_t>& nodes, const NodeFacts& facts) {
    double east = 0.0, north = 0.0;
    for (std::uint32_t node : nodes) {
        east += facts.points[node].easting;
        north += facts.points[node].northing;
    }
    east /= static_cast<double>(nodes.size());
    north /= static_cast<double>(nodes.size());
    std::uint32_t best = 0;
    bool bestIsJunction = false;
    double bestDistance = 0.0;
    for (std::uint32_t node : nodes) {
        if (!facts.reachable[node]) continue;
        const bool junction = facts.neighbours[node].size() >= 3;
        const double distance = std::hypot(facts.points[node].easting - east, facts.points[node].northing - north);
        if (best == 0 || (junction && !bestIsJunction) || (junction == bestIsJunction && distance < bestDistance)) {
            best = node;
            bestIsJunction = junction;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::string GazetteerBuilder::PlaceText(const std::string& name) const {
    std::string cut = name;
    cut.erase(0, cut.find_first_not_of(' '));
    if (cut.find_last_not_of(' ') != std::string::npos) cut.erase(cut.find_last_not_of(' ') + 1);
    if (cut.size() < 2) return {};
    const std::size_t room = m_region.empty() ? 31 : 31 - m_region.size();
    if (cut.size() > room) cut.erase(room);
    cut.erase(cut.find_last_not_of(' ') + 1);
    try {
        return netwriter::ComposePlaceText(cut, m_region);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

GazetteerContents GazetteerBuilder::Build(const OsmExtract& extract, const RoadGraph& graph) const {
    const std::size_t nodeCount = graph.nodes.size();
    const NodeFacts facts = FactsOf(graph, m_grid);
    const PlaceAttachment attachment(graph, facts.points, facts.reachable);
    GazetteerContents contents;
    std::vector<std::uint8_t> placeRank(nodeCount + 1, 0);
    std::array<std::set<std::uint32_t>, 9> categories;

    // Towns first, most important first, so that the data file (and the node
    // lookup's first record) leads with them.
    std::vector<const OsmPlace*> places;
    for (const OsmPlace& place : extract.places) places.push_back(&place);
    std::stable_sort(places.begin(), places.end(), [](const OsmPlace* a, const OsmPlace* b) {
        return RankOf(TagValue(a->tags, "place")).rank > RankOf(TagValue(b->tags, "place")).rank;
    });
    for (const OsmPlace* place : places) {
        const std::string text = PlaceText(codepage::ToWindows1252(TagValue(place->tags, "name")));
        const GridPoint at = m_grid.ToGrid(place->position);
        const std::uint32_t node = attachment.NodeFor(place->position, at);
        if (text.empty() || node == 0) continue;
        netwriter::GazetteerPlace entry;
        entry.text = text;
        entry.node = node;
        entry.easting = at.easting;
        entry.northing = at.northing;
        const double leg =
            std::round(LocalGrid::Distance(place->position, graph.nodes[node - 1].position) / m_metresPerTenth);
        if (leg >= 1.0) {
            // The same 30 units an hour that the engine assumes for a point
            // joined to its nearest place: two tenths of a minute per tenth.
            entry.flags = Place::kOffNetwork;
            entry.accessDistance = static_cast<std::uint16_t>(std::min(leg, 32767.0));
            entry.accessTime = static_cast<std::uint16_t>(entry.accessDistance * 2);
        }
        contents.places.push_back(entry);
        ++contents.townCount;
        const PlaceRank& rank = RankOf(TagValue(place->tags, "place"));
        placeRank[node] = std::max(placeRank[node], rank.rank);
        categories[rank.category - 1].insert(node);
    }

    for (const Street& street : Streets(extract, graph)) {
        const std::uint32_t node = MiddleJunction(street.nodes, facts);
        const std::string text = PlaceText(street.name);
        if (node == 0 || text.empty()) continue;
        netwriter::GazetteerPlace entry;
        entry.text = text;
        entry.flags = Place::kSecondaryEntry;
        entry.node = node;
        entry.easting = facts.points[node].easting;
        entry.northing = facts.points[node].northing;
        contents.places.push_back(entry);
        ++contents.streetCount;
    }

    contents.importance.assign(nodeCount + 1, 0);
    for (std::size_t n = 1; n <= nodeCount; ++n) {
        contents.importance[n] = static_cast<std::uint8_t>(placeRank[n] << 4 | facts.classRank[n]);
        if (facts.classRank[n] >= kMainRoadRank && facts.neighbours[n].size() >= 3) {
            categories[kMainJunctionCategory - 1].insert(static_cast<std::uint32_t>(n));
        }
    }
    for (std::size_t c = 0; c < categories.size(); ++c) {
        contents.importantNodes[c].assign(categories[c].begin(), categories[c].end());
    }
    return contents;
}

}  // namespace tarvo::build
