#include "tools/tarvo-build/road_graph.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "tarvo/network/local_grid.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/link_distances.h"

namespace tarvo::build {

namespace {

std::uint64_t LinkKey(std::uint32_t from, std::uint32_t to, std::uint16_t road) {
    // Node numbers beyond 24 bits stop the build long before they could
    // collide here (the network holds at most 65,535 nodes).
    return (static_cast<std::uint64_t>(from & 0xFFFFFF) << 40) | (static_cast<std::uint64_t>(to & 0xFFFFFF) << 16) |
           road;
}

/// The runs of consecutive located nodes of a way, with repeated nodes in a
/// row collapsed; runs of fewer than two nodes are dropped.
std::vector<std::vector<OsmWayNode>> LocatedRuns(const OsmWay& way) {
    std::vector<std::vector<OsmWayNode>> runs(1);
    for (const OsmWayNode& node : way.nodes) {
        if (!node.located) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        if (!runs.back().empty() && runs.back().back().id == node.id) continue;
        runs.back().push_back(node);
    }
    std::erase_if(runs, [](const auto& run) { return run.size() < 2; });
    return runs;
}

std::uint16_t Clamp16(double value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0)); }

/// Turns the located runs of the road ways into nodes and links.
class GraphAssembly {
public:
    explicit GraphAssembly(RoadGraph& graph) : m_graph(graph) {}

    void CountUses(const std::vector<OsmWayNode>& run) {
        for (const OsmWayNode& node : run) ++m_uses[node.id];
    }

    /// Adds the links of one run and returns the network nodes along it.
    std::vector<std::uint32_t> AddRun(const std::vector<OsmWayNode>& run, std::size_t wayIndex,
                                      const RoadGraph::Way& way) {
        m_run = &run;
        m_wayIndex = wayIndex;
        m_way = &way;
        m_metres.assign(run.size(), 0.0);
        for (std::size_t i = 1; i < run.size(); ++i) {
            m_metres[i] = m_metres[i - 1] + LocalGrid::Distance(run[i - 1].position, run[i].position);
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
        const bool clash = from == to || (direction != Direction::kBackward && taken(from, to)) ||
                           (direction != Direction::kForward && taken(to, from));
        if (clash) {
            if (b - a >= 2) {
                const std::size_t middle = (a + b) / 2;
                AddStretch(a, middle);
                AddStretch(middle, b);
            } else {
                ++m_graph.droppedSegments;
                m_nodesAlong.push_back(from);
            }
            return;
        }
        m_nodesAlong.push_back(from);
        const double speed = m_way->profile.speed * 1000.0 / 600.0;  // metres per tenth of a minute
        const auto minutes = [&](std::size_t i) { return std::round(m_metres[i] / speed); };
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
        const std::vector<OsmWayNode>& run = *m_run;
        if (direction != Direction::kBackward) Add(link, from, to, run[a + 1].position, run[b - 1].position);
        link.alongWay = false;
        if (direction != Direction::kForward) Add(link, to, from, run[b - 1].position, run[a + 1].position);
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
    std::unordered_map<std::int64_t, std::uint32_t> m_uses;
    std::unordered_set<std::uint64_t> m_keys;
    const std::vector<OsmWayNode>* m_run = nullptr;
    std::size_t m_wayIndex = 0;
    const RoadGraph::Way* m_way = nullptr;
    std::vector<double> m_metres;
    std::vector<std::uint32_t> m_nodesAlong;
};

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
    GraphAssembly assembly(graph);
    struct Road {
        std::size_t wayIndex;
        RoadGraph::Way way;
        std::vector<std::vector<OsmWayNode>> runs;
    };
    std::vector<Road> roads;
    for (std::size_t i = 0; i < extract.ways.size(); ++i) {
        const OsmWay& osmWay = extract.ways[i];
        const auto profile = ProfileOf(osmWay.tags);
        if (!profile) continue;
        auto runs = LocatedRuns(osmWay);
        if (runs.empty()) continue;
        RoadGraph::Way way;
        way.profile = *profile;
        way.road = graph.roads.NumberOf(
            codepage::ToWindows1252(RoadLabel(TagValue(osmWay.tags, "ref"), TagValue(osmWay.tags, "name"))));
        for (const auto& run : runs) assembly.CountUses(run);
        roads.push_back({i, way, std::move(runs)});
    }
    for (std::size_t r = 0; r < roads.size(); ++r) {
        progress.Advance(static_cast<double>(r) / static_cast<double>(roads.size()));
        Road& road = roads[r];
        for (const auto& run : road.runs) road.way.runs.push_back(assembly.AddRun(run, road.wayIndex, road.way));
        // A way id met twice (a broken extract) keeps its first copy.
        graph.ways.emplace(extract.ways[road.wayIndex].id, std::move(road.way));
    }
    RoundLinkDistances(graph, m_metresPerTenth);
    graph.IndexLinks();
    return graph;
}

}  // namespace tarvo::build
