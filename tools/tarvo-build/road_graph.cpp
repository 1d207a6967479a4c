#include "tools/tarvo-build/road_graph.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "tarvo/network/local_grid.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/barrier_cuts.h"
#include "tools/tarvo-build/built_up_areas.h"
#include "tools/tarvo-build/link_distances.h"
#include "tools/tarvo-build/place_anchors.h"

namespace tarvo::build {

namespace {

std::uint64_t LinkKey(std::uint32_t from, std::uint32_t to, std::uint16_t road) {
    // Node numbers beyond 24 bits stop the build long before they could
    // collide here (the network holds at most 65,535 nodes).
    return (static_cast<std::uint64_t>(from & 0xFFFFFF) << 40) | (static_cast<std::uint64_t>(to & 0xFFFFFF) << 16) |
           road;
}

/// A link between two way nodes on a road, by their OpenStreetMap ids,
/// hashed to 64 bits: a rare collision only splits a stretch that need not
/// have been.
std::uint64_t ReservedKey(std::int64_t from, std::int64_t to, std::uint16_t road) {
    std::uint64_t key = static_cast<std::uint64_t>(from) * 0x9E3779B97F4A7C15ULL;
    key ^= (key >> 29) + static_cast<std::uint64_t>(to) * 0xBF58476D1CE4E5B9ULL;
    key ^= (key >> 31) + road * 0x94D049BB133111EBULL;
    return key;
}

/// The runs of consecutive located nodes of a way, with repeated nodes in a
/// row collapsed; runs of fewer than two nodes are dropped. A barrier node
/// ends a run as a node missing from the extract does.
std::vector<std::vector<OsmWayNode>> LocatedRuns(const OsmWay& way, const std::unordered_set<std::int64_t>* barriers) {
    std::vector<std::vector<OsmWayNode>> runs(1);
    for (const OsmWayNode& node : way.nodes) {
        if (!node.located || (barriers != nullptr && barriers->count(node.id) != 0)) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        if (!runs.back().empty() && runs.back().back().id == node.id) continue;
        runs.back().push_back(node);
    }
    std::erase_if(runs, [](const auto& run) { return run.size() < 2; });
    return runs;
}

/// How far along a way a turn's directions are judged, in metres.
constexpr double kBearingStretch = 40.0;

std::uint16_t Clamp16(double value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0)); }

/// Turns the located runs of the road ways into nodes and links.
class GraphAssembly {
public:
    GraphAssembly(RoadGraph& graph, const SpeedTable& speeds, const BuiltUpAreas& areas,
                  const std::unordered_map<std::int64_t, Control>& controls)
        : m_graph(graph), m_speeds(speeds), m_areas(areas), m_controls(controls) {}

    void CountUses(const std::vector<OsmWayNode>& run) {
        for (const OsmWayNode& node : run) ++m_uses[node.id];
    }

    /// Makes a way node a junction although no other way meets it.
    void MakeJunction(std::int64_t node) { m_uses[node] += 2; }

    /// Notes the links that the run's stretches without a way node between
    /// their ends will need, before any link is added: such a stretch cannot
    /// be split, so a longer stretch between the same two nodes on the same
    /// road gives way to it (is split at its middle) wherever either comes
    /// in the extract.
    void ReserveUnsplittable(const std::vector<OsmWayNode>& run, const RoadGraph::Way& way) {
        std::size_t last = 0;
        for (std::size_t i = 1; i < run.size(); ++i) {
            if (i + 1 != run.size() && m_uses[run[i].id] <= 1) continue;
            if (i - last == 1 && run[last].id != run[i].id) {
                if (way.profile.direction != Direction::kBackward)
                    m_reserved.insert(ReservedKey(run[last].id, run[i].id, way.road));
                if (way.profile.direction != Direction::kForward)
                    m_reserved.insert(ReservedKey(run[i].id, run[last].id, way.road));
            }
            last = i;
        }
    }

    /// Adds the links of one run and returns the network nodes along it.
    std::vector<std::uint32_t> AddRun(const std::vector<OsmWayNode>& run, std::size_t wayIndex,
                                      const RoadGraph::Way& way) {
        m_run = &run;
        m_wayIndex = wayIndex;
        m_way = &way;
        m_metres.assign(run.size(), 0.0);
        m_minutes.assign(run.size(), 0.0);
        // Times run on from the last change of speed, so that a way driven
        // at one speed throughout rounds exactly as its length at that speed.
        std::size_t pieceStart = 0;
        double pieceSpeed = 0.0;
        for (std::size_t i = 1; i < run.size(); ++i) {
            m_metres[i] = m_metres[i - 1] + LocalGrid::Distance(run[i - 1].position, run[i].position);
            const LatLon middle{(run[i - 1].position.lat + run[i].position.lat) / 2,
                                (run[i - 1].position.lon + run[i].position.lon) / 2};
            const double speed = SpeedOn(way.profile, m_areas.Contains(middle)) * 1000.0 / 600.0;  // m per tenth
            if (speed != pieceSpeed) {
                pieceStart = i - 1;
                pieceSpeed = speed;
            }
            m_minutes[i] = m_minutes[pieceStart] + (m_metres[i] - m_metres[pieceStart]) / speed;
        }
        m_nodesAlong.clear();
        std::size_t last = 0;
        for (std::size_t i = 1; i < run.size(); ++i) {
            if (i + 1 == run.size() || m_uses[run[i].id] > 1) {
                AddStretch(last, i);
                last = i;
            }
        }
        m_nodesAlong.push_back(NodeAt(run.size() - 1));
        return m_nodesAlong;
    }

private:
    std::uint32_t NodeAt(std::size_t index) {
        const OsmWayNode& node = (*m_run)[index];
        const auto [found, added] = m_graph.nodeByOsmId.emplace(node.id, 0);
        if (added) {
            m_graph.nodes.push_back({node.id, node.position});
            found->second = static_cast<std::uint32_t>(m_graph.nodes.size());
        }
        return found->second;
    }

    /// The stretch of the run from index a to index b (a < b) as links, or
    /// split in two at its middle when a link it needs exists already.
    void AddStretch(std::size_t a, std::size_t b) {
        const std::uint32_t from = NodeAt(a);
        const std::uint32_t to = NodeAt(b);
        const Direction direction = m_way->profile.direction;
        const auto taken = [&](std::uint32_t x, std::uint32_t y) {
            return m_keys.count(LinkKey(x, y, m_way->road)) != 0;
        };
        const std::int64_t fromId = (*m_run)[a].id;
        const std::int64_t toId = (*m_run)[b].id;
        const auto reserved = [&](std::int64_t x, std::int64_t y) {
            return m_reserved.count(ReservedKey(x, y, m_way->road)) != 0;
        };
        bool forward = direction != Direction::kBackward;
        bool backward = direction != Direction::kForward;
        const bool clash = from == to || (forward && taken(from, to)) || (backward && taken(to, from));
        const bool yields = b - a >= 2 && ((forward && reserved(fromId, toId)) || (backward && reserved(toId, fromId)));
        if (clash || yields) {
            if (b - a >= 2) {
                const std::size_t middle = (a + b) / 2;
                AddStretch(a, middle);
                AddStretch(middle, b);
                return;
            }
            // Nothing to split at: the directions that another link already
            // takes are left out, the others kept.
            ++m_graph.droppedSegments;
            forward = forward && from != to && !taken(from, to);
            backward = backward && from != to && !taken(to, from);
            if (!forward && !backward) {
                m_nodesAlong.push_back(from);
                return;
            }
        }
        m_nodesAlong.push_back(from);
        const auto minutes = [&](std::size_t i) { return std::round(m_minutes[i]); };
        RoadGraph::Link link;
        link.metres = m_metres[b] - m_metres[a];
        link.stretch = m_graph.stretchPoints.size();
        std::vector<LatLon>& points = m_graph.stretchPoints.emplace_back();
        for (std::size_t i = a + 1; i < b; ++i) points.push_back((*m_run)[i].position);
        link.time = Clamp16(minutes(b) - minutes(a));
        link.limit = m_way->profile.Limit();
        link.road = m_way->road;
        link.attributes = m_way->profile.attributes;
        link.way = m_wayIndex;
        const LatLon onFromA = PointAway(m_metres[a] + kBearingStretch, a, a + 1);
        const LatLon backFromB = PointAway(m_metres[b] - kBearingStretch, b, b - 1);
        const std::uint16_t time = link.time;
        if (forward) {
            link.time = Clamp16(time + Delay(a + 1, b + 1));
            Add(link, from, to, onFromA, backFromB);
        }
        link.alongWay = false;
        if (backward) {
            link.time = Clamp16(time + Delay(a, b));
            Add(link, to, from, backFromB, onFromA);
        }
    }

    /// Tenths of a minute lost at the controlled nodes of the run from index
    /// `first` up to, not including, `end`: those a link passes or arrives at.
    double Delay(std::size_t first, std::size_t end) const {
        double seconds = 0.0;
        for (std::size_t i = first; i < end; ++i) {
            const auto found = m_controls.find((*m_run)[i].id);
            if (found != m_controls.end()) seconds += m_speeds.Delay(found->second);
        }
        return std::round(seconds / 6.0);
    }

    /// The point of the run at a distance along it, clamped to its ends.
    LatLon PointAlong(double metres) const {
        const std::vector<OsmWayNode>& run = *m_run;
        const auto after = std::upper_bound(m_metres.begin(), m_metres.end(), metres);
        if (after == m_metres.begin()) return run.front().position;
        if (after == m_metres.end()) return run.back().position;
        const std::size_t i = static_cast<std::size_t>(after - m_metres.begin());
        const double share = (metres - m_metres[i - 1]) / (m_metres[i] - m_metres[i - 1]);
        const LatLon& p = run[i - 1].position;
        const LatLon& q = run[i].position;
        return {p.lat + (q.lat - p.lat) * share, p.lon + (q.lon - p.lon) * share};
    }

    /// PointAlong, unless that comes back round a small closed way to the
    /// node at `end` itself: then the next way point, `next`, gives the
    /// direction.
    LatLon PointAway(double metres, std::size_t end, std::size_t next) const {
        const LatLon point = PointAlong(metres);
        const LatLon& node = (*m_run)[end].position;
        return LocalGrid::Distance(point, node) < 1.0 ? (*m_run)[next].position : point;
    }

    void Add(RoadGraph::Link link, std::uint32_t from, std::uint32_t to, const LatLon& afterFrom,
             const LatLon& beforeTo) {
        link.from = from;
        link.to = to;
        link.afterFrom = afterFrom;
        link.beforeTo = beforeTo;
        m_keys.insert(LinkKey(from, to, link.road));
        m_graph.links.push_back(link);
    }

    RoadGraph& m_graph;
    const SpeedTable& m_speeds;
    const BuiltUpAreas& m_areas;
    const std::unordered_map<std::int64_t, Control>& m_controls;
    std::unordered_map<std::int64_t, std::uint32_t> m_uses;
    std::unordered_set<std::uint64_t> m_keys;
    /// ReservedKey of every link an unsplittable stretch needs.
    std::unordered_set<std::uint64_t> m_reserved;
    const std::vector<OsmWayNode>* m_run = nullptr;
    std::size_t m_wayIndex = 0;
    const RoadGraph::Way* m_way = nullptr;
    std::vector<double> m_metres;
    std::vector<double> m_minutes;  ///< running time along the run, tenths of a minute
    std::vector<std::uint32_t> m_nodesAlong;
};

/// Drivers give way on entering a roundabout: the links that arrive at a
/// node of one from outside it take the roundabout's delay.
void AddRoundaboutDelays(RoadGraph& graph, const SpeedTable& speeds) {
    const auto delay = std::round(speeds.Delay(Control::kRoundabout) / 6.0);
    std::vector<bool> onRoundabout(graph.nodes.size() + 1, false);
    for (const RoadGraph::Link& link : graph.links) {
        if ((link.attributes & attribute::kRoundabout) != 0) onRoundabout[link.from] = true;
    }
    for (RoadGraph::Link& link : graph.links) {
        if ((link.attributes & attribute::kRoundabout) == 0 && onRoundabout[link.to])
            link.time = Clamp16(link.time + delay);
    }
}

}  // namespace

std::vector<LatLon> RoadGraph::InnerPoints(const Link& link) const {
    if (link.stretch >= stretchPoints.size()) return {};  // a graph put together by hand
    const std::vector<LatLon>& points = stretchPoints[link.stretch];
    if (link.alongWay) return points;
    return {points.rbegin(), points.rend()};
}

const RoadGraph::Link* RoadGraph::FindLink(std::uint32_t from, std::uint32_t to, std::uint16_t road) const {
    const auto found = m_linkIndex.find(LinkKey(from, to, road));
    return found == m_linkIndex.end() ? nullptr : &links[found->second];
}

void RoadGraph::IndexLinks() {
    m_linkIndex.clear();
    for (std::size_t i = 0; i < links.size(); ++i)
        m_linkIndex.emplace(LinkKey(links[i].from, links[i].to, links[i].road), i);
}

RoadGraph RoadGraphBuilder::Build(const OsmExtract& extract, ProgressBar& progress) const {
    RoadGraph graph;
    const BuiltUpAreas areas(extract.builtUpAreas, extract.places);
    GraphAssembly assembly(graph, m_speeds, areas, extract.controls);
    struct Road {
        std::size_t wayIndex;
        RoadGraph::Way way;
        std::vector<std::vector<OsmWayNode>> runs;
    };
    std::vector<std::size_t> roadWays;
    std::vector<RoadProfile> profiles;
    for (std::size_t i = 0; i < extract.ways.size(); ++i) {
        if (auto profile = ProfileOf(extract.ways[i].tags, m_speeds)) {
            roadWays.push_back(i);
            profiles.push_back(*profile);
        }
    }
    const BarrierCuts cuts = CutsAtBarriers(extract);
    std::vector<Road> roads;
    for (std::size_t r = 0; r < roadWays.size(); ++r) {
        const std::size_t i = roadWays[r];
        const OsmWay& osmWay = extract.ways[i];
        const auto cut = cuts.find(i);
        auto runs = LocatedRuns(osmWay, cut == cuts.end() ? nullptr : &cut->second);
        if (runs.empty()) continue;
        RoadGraph::Way way;
        way.profile = profiles[r];
        way.road = graph.roads.NumberOf(
            codepage::ToWindows1252(RoadLabel(TagValue(osmWay.tags, "ref"), TagValue(osmWay.tags, "name"))));
        for (const auto& run : runs) assembly.CountUses(run);
        roads.push_back({i, way, std::move(runs)});
    }
    std::vector<const std::vector<OsmWayNode>*> allRuns;
    for (const Road& road : roads) {
        for (const auto& run : road.runs) allRuns.push_back(&run);
    }
    const std::unordered_set<std::int64_t> anchors = PlaceAnchors(extract.places, allRuns);
    for (std::int64_t node : anchors) assembly.MakeJunction(node);
    for (const Road& road : roads) {
        for (const auto& run : road.runs) assembly.ReserveUnsplittable(run, road.way);
    }
    for (std::size_t r = 0; r < roads.size(); ++r) {
        progress.Advance(static_cast<double>(r) / static_cast<double>(roads.size()));
        Road& road = roads[r];
        for (const auto& run : road.runs) road.way.runs.push_back(assembly.AddRun(run, road.wayIndex, road.way));
        // A way id met twice (a broken extract) keeps its first copy.
        graph.ways.emplace(extract.ways[road.wayIndex].id, std::move(road.way));
    }
    for (std::int64_t node : anchors) {
        const auto found = graph.nodeByOsmId.find(node);
        if (found != graph.nodeByOsmId.end()) graph.nodes[found->second - 1].placeAnchor = true;
    }
    AddRoundaboutDelays(graph, m_speeds);
    RoundLinkDistances(graph, m_metresPerTenth);
    graph.IndexLinks();
    return graph;
}

}  // namespace tarvo::build
