#include "tools/tarvo-build/gazetteer_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <stdexcept>

#include "tarvo/gazetteer/place.h"
#include "tools/tarvo-build/nearest_node_index.h"
#include "tools/tarvo-build/strong_component.h"
#include "tools/tarvo-build/windows1252.h"

namespace tarvo::build {

namespace {

struct PlaceRank {
    const char* place;
    std::uint8_t rank;      // high four bits of the importance byte
    std::size_t category;  // 1 to 9
};
constexpr PlaceRank kPlaceRanks[] = {
    {"city", 8, 1}, {"town", 6, 2}, {"village", 4, 3}, {"suburb", 3, 4}, {"borough", 3, 4},
    {"quarter", 3, 4}, {"hamlet", 2, 5},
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
    GazetteerContents contents;
    contents.importance.assign(nodeCount + 1, 0);

    std::vector<std::pair<std::uint32_t, std::uint32_t>> arcs;
    std::vector<std::set<std::uint32_t>> neighbours(nodeCount + 1);
    std::vector<std::uint8_t> classRank(nodeCount + 1, 0);
    for (const auto& link : graph.links) {
        arcs.emplace_back(link.from, link.to);
        neighbours[link.from].insert(link.to);
        neighbours[link.to].insert(link.from);
    }
    for (const auto& [id, way] : graph.ways) {
        for (const auto& run : way.runs) {
            for (std::uint32_t node : run) classRank[node] = std::max(classRank[node], way.profile.classRank);
        }
    }
    const std::vector<bool> reachable = LargestStrongComponent(nodeCount, arcs);
    std::vector<GridPoint> points(nodeCount + 1);
    for (std::size_t n = 1; n <= nodeCount; ++n) points[n] = m_grid.ToGrid(graph.nodes[n - 1].position);
    const NearestNodeIndex nearest(points, reachable);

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
        const std::string text = PlaceText(ToWindows1252(TagValue(place->tags, "name")));
        const GridPoint at = m_grid.ToGrid(place->position);
        const std::uint32_t node = nearest.Nearest(at);
        if (text.empty() || node == 0) continue;
        netwriter::GazetteerPlace entry;
        entry.text = text;
        entry.node = static_cast<std::uint16_t>(node);
        entry.easting = at.easting;
        entry.northing = at.northing;
        const double leg = std::round(LocalGrid::Distance(place->position, graph.nodes[node - 1].position) / m_metresPerTenth);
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

    // Streets: ways of one name that share a node form one stretch.
    std::vector<const RoadGraph::Way*> named;
    std::vector<std::string> names;
    for (const OsmWay& osmWay : extract.ways) {
        const auto found = graph.ways.find(osmWay.id);
        const std::string name = TagValue(osmWay.tags, "name");
        if (found == graph.ways.end() || name.empty()) continue;
        named.push_back(&found->second);
        names.push_back(ToWindows1252(name));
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
    // Stretches in the order of their first way in the extract, so that the
    // output does not depend on hashing.
    std::vector<std::vector<std::size_t>> stretches;
    std::map<std::size_t, std::size_t> stretchOfRoot;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const auto [found, added] = stretchOfRoot.emplace(groups.Find(i), stretches.size());
        if (added) stretches.emplace_back();
        stretches[found->second].push_back(i);
    }
    for (const auto& members : stretches) {
        std::set<std::uint32_t> nodes;
        for (std::size_t i : members) {
            for (const auto& run : named[i]->runs) nodes.insert(run.begin(), run.end());
        }
        double east = 0.0, north = 0.0;
        for (std::uint32_t node : nodes) {
            east += points[node].easting;
            north += points[node].northing;
        }
        east /= static_cast<double>(nodes.size());
        north /= static_cast<double>(nodes.size());
        // The middle junction: a node where three or more links meet,
        // nearest the middle; any reachable node of the street otherwise.
        std::uint32_t best = 0;
        bool bestIsJunction = false;
        double bestDistance = 0.0;
        for (std::uint32_t node : nodes) {
            if (!reachable[node]) continue;
            const bool junction = neighbours[node].size() >= 3;
            const double distance = std::hypot(points[node].easting - east, points[node].northing - north);
            if (best == 0 || (junction && !bestIsJunction) || (junction == bestIsJunction && distance < bestDistance)) {
                best = node;
                bestIsJunction = junction;
                bestDistance = distance;
            }
        }
        const std::string text = PlaceText(names[members.front()]);
        if (best == 0 || text.empty()) continue;
        netwriter::GazetteerPlace entry;
        entry.text = text;
        entry.flags = Place::kSecondaryEntry;
        entry.node = static_cast<std::uint16_t>(best);
        entry.easting = points[best].easting;
        entry.northing = points[best].northing;
        contents.places.push_back(entry);
        ++contents.streetCount;
    }

    for (std::size_t n = 1; n <= nodeCount; ++n) {
        contents.importance[n] = static_cast<std::uint8_t>(placeRank[n] << 4 | classRank[n]);
        if (classRank[n] >= kMainRoadRank && neighbours[n].size() >= 3) {
            categories[kMainJunctionCategory - 1].insert(static_cast<std::uint32_t>(n));
        }
    }
    for (std::size_t c = 0; c < categories.size(); ++c) {
        contents.importantNodes[c].assign(categories[c].begin(), categories[c].end());
    }
    return contents;
}

}  // namespace tarvo::build
