/*
 * Chooses the road nodes at which neighbouring tiles are joined. The constructor unites the nodes
 * of the given roads into connected parts, keeps the largest and passes its nodes to Pair twice,
 * with longitude and then latitude as the direction across the border. Pair cuts the border into
 * bands and matches, in each, the node closest to one edge with the node closest to the opposite
 * edge. Both nodes come from the same extract.
 */
#include "tools/osm-tile/border_roads.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace tarvo::tile {

namespace {

/// A joint ends no further in than this share of the tile from its edge,
/// when a band has a road there at all.
constexpr double kEdgeShare = 0.25;

bool Is(const char* value, std::initializer_list<const char*> words) {
    // A tag that is absent gives null and matches nothing. A way without highway is therefore
    // refused, while one without oneway or access passes those tests.
    if (value == nullptr) return false;
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return std::strcmp(value, word) == 0; });
}

/// Union-find over the node ids of the roads.
class Parts {
public:
    std::size_t Index(std::int64_t id) {
        // A known id keeps its index, since emplace leaves an existing entry alone. A new one gets
        // the next index and starts as its own parent, a part of one node.
        const auto [found, added] = m_index.emplace(id, m_parent.size());
        if (added) m_parent.push_back(m_parent.size());
        return found->second;
    }
    // Each step also links the node to its grandparent, which shortens the chain for later calls.
    std::size_t Root(std::size_t i) {
        while (m_parent[i] != i) i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    // Roots are linked, not the nodes themselves, so that whole parts merge. Two nodes already in
    // one part leave it as it was.
    void Join(std::size_t a, std::size_t b) { m_parent[Root(a)] = Root(b); }
    /// The ids of the nodes in the largest part.
    std::vector<std::int64_t> Largest() {
        std::vector<std::size_t> size(m_parent.size(), 0);
        for (std::size_t i = 0; i < m_parent.size(); ++i) ++size[Root(i)];
        // Sizes are counted at the roots only, and of equal parts the one whose root has the
        // lowest index wins. With no nodes the root comes out as 0 and the loop below finds
        // nothing.
        const std::size_t root = static_cast<std::size_t>(std::max_element(size.begin(), size.end()) - size.begin());
        std::vector<std::int64_t> ids;
        for (const auto& [id, i] : m_index) {
            if (Root(i) == root) ids.push_back(id);
        }
        return ids;
    }

private:
    std::unordered_map<std::int64_t, std::size_t> m_index;
    std::vector<std::size_t> m_parent;
};

}  // namespace

bool IsJoinableRoad(const osmium::TagList& tags) {
    if (!Is(tags.get_value_by_key("highway"),
            {"trunk", "primary", "secondary", "tertiary", "unclassified", "residential"})) {
        return false;
    }
    if (Is(tags.get_value_by_key("oneway"), {"yes", "1", "true", "-1", "reversible"})) return false;
    if (Is(tags.get_value_by_key("junction"), {"roundabout", "circular"})) return false;
    if (Is(tags.get_value_by_key("area"), {"yes"})) return false;
    // One refusal is enough: access=no bars the way even when motor_vehicle=yes is set beside it.
    for (const char* key : {"access", "motor_vehicle", "motorcar", "vehicle"}) {
        if (Is(tags.get_value_by_key(key), {"no", "private"})) return false;
    }
    return true;
}

BorderRoads::BorderRoads(const std::vector<std::vector<std::int64_t>>& roads,
                         const std::unordered_map<std::int64_t, osmium::Location>& locations, const Box& extract) {
    Parts parts;
    for (const auto& road : roads) {
        constexpr std::size_t kNone = SIZE_MAX;
        std::size_t previous = kNone;
        for (const std::int64_t id : road) {
            if (locations.find(id) == locations.end()) {
                // Nodes 1, 2, a missing one, 4, 5 join 1 to 2 and 4 to 5, but not 2 to 4.
                previous = kNone;  // a road cut at the extract's edge goes on in pieces
                continue;
            }
            const std::size_t i = parts.Index(id);
            if (previous != kNone) parts.Join(previous, i);
            previous = i;
        }
    }
    std::vector<std::int64_t> ids = parts.Largest();
    std::sort(ids.begin(), ids.end());  // the same joints on every run
    std::vector<Point> eastward, northward;
    for (const std::int64_t id : ids) {
        // The lookup cannot throw, because only ids with a location were given an index.
        const osmium::Location& at = locations.at(id);
        // The fields are id, along, across: a border with the eastern neighbour runs along
        // latitude and is crossed in longitude. The ranges passed to Pair must be in the same
        // order.
        eastward.push_back({id, at.lat(), at.lon()});
        northward.push_back({id, at.lon(), at.lat()});
    }
    m_eastWest = Pair(eastward, extract.south, extract.north, extract.west, extract.east);
    m_northSouth = Pair(northward, extract.west, extract.east, extract.south, extract.north);
}

std::vector<BorderRoads::Joint> BorderRoads::Pair(const std::vector<Point>& points, double alongFrom, double alongTo,
                                                  double acrossFrom, double acrossTo) {
    if (points.empty()) return {};
    const double band = (alongTo - alongFrom) / static_cast<double>(kJointsPerBorder);
    // For a tile from 10 to 11 degrees across, this is 0.25: nodes from 10.75 on can start a joint
    // and nodes up to 10.25 can receive one.
    const double reach = (acrossTo - acrossFrom) * kEdgeShare;
    std::vector<const Point*> nearest(kJointsPerBorder, nullptr), farthest(kJointsPerBorder, nullptr);
    for (const Point& point : points) {
        // With four bands over 50 to 51 degrees, a node at 50.6 falls in band 2. One exactly at 51
        // would give band 4, so the minimum keeps it in the last band. An extract of no extent
        // puts everything in band 0.
        const std::size_t b =
            band > 0.0 ? std::min(kJointsPerBorder - 1, static_cast<std::size_t>((point.along - alongFrom) / band)) : 0;
        // The near tile's joint leaves from its far edge; the far tile's
        // arrives at its near edge.
        if (point.across >= acrossTo - reach && (farthest[b] == nullptr || point.across > farthest[b]->across))
            farthest[b] = &point;
        // The strict comparisons keep the first of equally placed nodes, which is the one with the
        // lowest id as the constructor sorted them.
        if (point.across <= acrossFrom + reach && (nearest[b] == nullptr || point.across < nearest[b]->across))
            nearest[b] = &point;
    }
    std::vector<Joint> joints;
    for (std::size_t b = 0; b < kJointsPerBorder; ++b) {
        // A band with a node at only one edge gives no joint, so a border may have fewer than
        // kJointsPerBorder.
        if (farthest[b] != nullptr && nearest[b] != nullptr) joints.push_back({farthest[b]->id, nearest[b]->id});
    }
    if (joints.empty()) {
        // No band reaches both edges: the roads' two extremes still join.
        const auto [low, high] = std::minmax_element(
            points.begin(), points.end(), [](const Point& a, const Point& b) { return a.across < b.across; });
        // There is at least one point here, so both iterators are valid. A lone node is joined to
        // its own copy in the neighbour.
        joints.push_back({high->id, low->id});
    }
    return joints;
}

}  // namespace tarvo::tile
