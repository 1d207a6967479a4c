#include "tools/tarvo-build/roundabout_links.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "tarvo/network/local_grid.h"
#include "tarvo/network/measured_line.h"
#include "tools/tarvo-build/attribute_bits.h"

namespace tarvo::build {

namespace {

/// How far along a link's shape a turn's directions are judged, in metres,
/// as for the links the graph builder makes.
constexpr double kBearingStretch = 40.0;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

bool IsRing(const RoadGraph::Link& link) { return (link.attributes & attribute::kRoundabout) != 0; }

std::uint16_t Clamp16(std::uint32_t value) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 65535)); }

/// A roundabout to rewrite: its ring nodes in driving order, and by the
/// position of each, the ring link leaving it and the entries and exits
/// there, in link order.
struct Ring {
    std::vector<std::uint32_t> nodes;
    std::vector<std::size_t> links;
    std::vector<std::vector<std::size_t>> entries;
    std::vector<std::vector<std::size_t>> exits;

    std::size_t EntryCount() const {
        std::size_t count = 0;
        for (const auto& at : entries) count += at.size();
        return count;
    }
};

/// Where a ring node lies: its ring and its position round it.
struct RingPlace {
    std::size_t ring = kNone;
    std::size_t position = 0;
};

/// The point of a line of points at a distance along it, clamped to its
/// ends; the line's second point where that comes back round to within a
/// metre of its first (a full round of a small ring).
LatLon PointAway(const std::vector<LatLon>& line, double metres) {
    const LatLon point = MeasuredLine(line).At(metres);
    return line.size() > 2 && LocalGrid::Distance(point, line.front()) < 1.0 ? line[1] : point;
}

class RoundaboutRewrite {
public:
    RoundaboutRewrite(RoadGraph& graph, double metresPerTenth) : m_graph(graph), m_metresPerTenth(metresPerTenth) {}

    void Run() {
        FindRings();
        if (m_rings.empty()) return;
        NumberNodes();
        std::vector<RoadGraph::Link> links;
        for (std::size_t l = 0; l < m_graph.links.size(); ++l) {
            if (m_places[m_graph.links[l].from].ring != kNone && IsRing(m_graph.links[l])) continue;
            RoadGraph::Link link = m_graph.links[l];
            link.from = NewFrom(l);
            link.to = NewTo(l);
            links.push_back(link);
        }
        for (const Ring& ring : m_rings) AddChords(ring, links);
        RenumberRuns();
        for (auto it = m_graph.nodeByOsmId.begin(); it != m_graph.nodeByOsmId.end();) {
            const std::uint32_t number = m_number[it->second];
            if (number == 0) {
                it = m_graph.nodeByOsmId.erase(it);
            } else {
                it->second = number;
                ++it;
            }
        }
        m_graph.nodes = std::move(m_nodes);
        m_graph.links = std::move(links);
        m_graph.IndexLinks();
    }

private:
    /// The simple directed cycles of ring links with between one and
    /// kMostEntries entries and at least one exit.
    void FindRings() {
        const std::size_t nodeCount = m_graph.nodes.size();
        std::vector<std::uint32_t> ringIn(nodeCount + 1, 0), ringOut(nodeCount + 1, 0);
        std::vector<std::size_t> outLink(nodeCount + 1, kNone);
        for (std::size_t l = 0; l < m_graph.links.size(); ++l) {
            const RoadGraph::Link& link = m_graph.links[l];
            if (!IsRing(link)) continue;
            ++ringOut[link.from];
            ++ringIn[link.to];
            outLink[link.from] = l;
        }
        const auto onOneRing = [&](std::uint32_t node) { return ringIn[node] == 1 && ringOut[node] == 1; };
        std::vector<bool> seen(nodeCount + 1, false);
        std::vector<Ring> cycles;
        for (std::uint32_t start = 1; start <= nodeCount; ++start) {
            if (seen[start] || !onOneRing(start)) continue;
            Ring ring;
            std::uint32_t node = start;
            bool closed = false;
            while (onOneRing(node) && !seen[node]) {
                seen[node] = true;
                ring.nodes.push_back(node);
                ring.links.push_back(outLink[node]);
                node = m_graph.links[outLink[node]].to;
                if (node == start) {
                    closed = true;
                    break;
                }
            }
            if (closed) cycles.push_back(std::move(ring));
        }
        m_places.assign(nodeCount + 1, RingPlace{});
        for (std::size_t r = 0; r < cycles.size(); ++r) {
            Ring& ring = cycles[r];
            ring.entries.resize(ring.nodes.size());
            ring.exits.resize(ring.nodes.size());
            for (std::size_t p = 0; p < ring.nodes.size(); ++p) m_places[ring.nodes[p]] = {r, p};
        }
        for (std::size_t l = 0; l < m_graph.links.size(); ++l) {
            const RoadGraph::Link& link = m_graph.links[l];
            if (IsRing(link)) continue;
            if (const RingPlace at = m_places[link.to]; at.ring != kNone)
                cycles[at.ring].entries[at.position].push_back(l);
            if (const RingPlace at = m_places[link.from]; at.ring != kNone)
                cycles[at.ring].exits[at.position].push_back(l);
        }
        m_places.assign(nodeCount + 1, RingPlace{});
        for (Ring& ring : cycles) {
            const std::size_t entries = ring.EntryCount();
            const bool anyExit =
                std::any_of(ring.exits.begin(), ring.exits.end(), [](const auto& at) { return !at.empty(); });
            // A place on the ring is reached there from every arm and left
            // towards every arm; no entry or exit node of its own would be.
            const bool holdsPlace = std::any_of(ring.nodes.begin(), ring.nodes.end(), [&](std::uint32_t node) {
                return m_graph.nodes[node - 1].placeAnchor;
            });
            if (entries == 0 || entries > kMostEntries || !anyExit || holdsPlace) continue;
            for (std::size_t p = 0; p < ring.nodes.size(); ++p) m_places[ring.nodes[p]] = {m_rings.size(), p};
            m_rings.push_back(std::move(ring));
        }
    }

    /// Numbers the nodes that stay in their order, each ring node's entry
    /// and exit nodes in its place.
    void NumberNodes() {
        m_number.assign(m_graph.nodes.size() + 1, 0);
        for (std::uint32_t n = 1; n <= m_graph.nodes.size(); ++n) {
            const RoadGraph::Node& node = m_graph.nodes[n - 1];
            const RingPlace at = m_places[n];
            if (at.ring == kNone) {
                m_nodes.push_back(node);
                m_number[n] = static_cast<std::uint32_t>(m_nodes.size());
                continue;
            }
            const Ring& ring = m_rings[at.ring];
            for (std::size_t entry : ring.entries[at.position]) {
                m_nodes.push_back(node);
                m_entryNode[entry] = static_cast<std::uint32_t>(m_nodes.size());
            }
            for (std::size_t exit : ring.exits[at.position]) {
                m_nodes.push_back(node);
                m_exitNode[exit] = static_cast<std::uint32_t>(m_nodes.size());
            }
        }
    }

    std::uint32_t NewFrom(std::size_t link) const {
        const auto found = m_exitNode.find(link);
        return found != m_exitNode.end() ? found->second : m_number[m_graph.links[link].from];
    }

    std::uint32_t NewTo(std::size_t link) const {
        const auto found = m_entryNode.find(link);
        return found != m_entryNode.end() ? found->second : m_number[m_graph.links[link].to];
    }

    /// The exits of a ring in the order a driver coming in at `position`
    /// over `entry` passes them: those at the same ring node first, the way
    /// back there last, after a whole round.
    std::vector<std::size_t> ExitsInOrder(const Ring& ring, std::size_t position, std::size_t entry) const {
        const std::uint32_t cameFrom = m_graph.links[entry].from;
        std::vector<std::size_t> order, back;
        for (std::size_t exit : ring.exits[position])
            (m_graph.links[exit].to == cameFrom ? back : order).push_back(exit);
        for (std::size_t step = 1; step < ring.nodes.size(); ++step) {
            const auto& there = ring.exits[(position + step) % ring.nodes.size()];
            order.insert(order.end(), there.begin(), there.end());
        }
        order.insert(order.end(), back.begin(), back.end());
        return order;
    }

    void AddChords(const Ring& ring, std::vector<RoadGraph::Link>& links) {
        const std::size_t size = ring.nodes.size();
        for (std::size_t a = 0; a < size; ++a) {
            for (std::size_t entry : ring.entries[a]) {
                const std::vector<std::size_t> order = ExitsInOrder(ring, a, entry);
                for (std::size_t k = 0; k < order.size(); ++k) {
                    const std::size_t exit = order[k];
                    const std::size_t b = m_places[m_graph.links[exit].from].position;
                    const bool wayBack = b == a && m_graph.links[exit].to == m_graph.links[entry].from;
                    const std::size_t steps = b != a ? (b + size - a) % size : wayBack ? size : 0;
                    RoadGraph::Link chord = Chord(ring, a, steps);
                    chord.from = m_entryNode.at(entry);
                    chord.to = m_exitNode.at(exit);
                    chord.exitNumber = static_cast<std::uint16_t>(k + 1);
                    links.push_back(chord);
                }
            }
        }
    }

    /// The link round the ring from position `a` over `steps` ring links,
    /// its ends yet to be set.
    RoadGraph::Link Chord(const Ring& ring, std::size_t a, std::size_t steps) {
        const std::size_t size = ring.nodes.size();
        RoadGraph::Link chord = m_graph.links[ring.links[a]];
        chord.metres = 0.0;
        double start = 0.0;  // metres round the ring from its first node
        for (std::size_t s = 0; s < a; ++s) start += m_graph.links[ring.links[s]].metres;
        std::uint32_t time = 0;
        std::vector<LatLon> line{m_graph.nodes[ring.nodes[a] - 1].position};
        for (std::size_t s = 0; s < steps; ++s) {
            const RoadGraph::Link& passed = m_graph.links[ring.links[(a + s) % size]];
            chord.metres += passed.metres;
            time += passed.time;
            // Limits rank by road class first: the most minor class passed
            // closes the whole way round when that class is closed.
            chord.limit = std::max(chord.limit, passed.limit);
            const std::vector<LatLon> inner = m_graph.InnerPoints(passed);
            line.insert(line.end(), inner.begin(), inner.end());
            line.push_back(m_graph.nodes[passed.to - 1].position);
        }
        if (steps == 0) line.push_back(line.front());
        // Rounded as a stretch of a branch round the ring: the difference of
        // its ends' rounded positions. Rounded on its own, each of the many
        // short ways round a small ring would lose its metres; the sum of the
        // ring links' figures would carry the error of the one that closed
        // the ring into every way round past it.
        const auto tenths = [&](double metres) { return std::lround(metres / m_metresPerTenth); };
        chord.distance = Clamp16(static_cast<std::uint32_t>(tenths(start + chord.metres) - tenths(start)));
        chord.time = Clamp16(time);
        chord.stretch = m_graph.stretchPoints.size();
        chord.alongWay = true;
        m_graph.stretchPoints.emplace_back(line.begin() + 1, line.end() - 1);
        chord.afterFrom = PointAway(line, kBearingStretch);
        const std::vector<LatLon> backwards(line.rbegin(), line.rend());
        chord.beforeTo = PointAway(backwards, kBearingStretch);
        return chord;
    }

    /// The ways' runs in the new numbers. A ring way passes each of its ring
    /// nodes' entry and exit nodes; any other way that reached a ring node
    /// gets a run of two nodes for each of its links there, from the node
    /// beside the ring to the entry or exit node, so that its neighbours
    /// along the way are still found.
    void RenumberRuns() {
        for (auto& [id, way] : m_graph.ways) {
            const bool ringWay = (way.profile.attributes & attribute::kRoundabout) != 0;
            std::vector<std::vector<std::uint32_t>> runs;
            for (const auto& run : way.runs) {
                std::vector<std::uint32_t> piece;
                const auto endPiece = [&] {
                    if (piece.size() >= 2) runs.push_back(piece);
                    piece.clear();
                };
                for (std::size_t i = 0; i < run.size(); ++i) {
                    const RingPlace at = m_places[run[i]];
                    if (at.ring == kNone) {
                        piece.push_back(m_number[run[i]]);
                        continue;
                    }
                    const Ring& ring = m_rings[at.ring];
                    if (ringWay) {
                        for (std::size_t entry : ring.entries[at.position]) piece.push_back(m_entryNode.at(entry));
                        for (std::size_t exit : ring.exits[at.position]) piece.push_back(m_exitNode.at(exit));
                        continue;
                    }
                    endPiece();
                    for (std::size_t j : {i - 1, i + 1}) {
                        if (j >= run.size()) continue;  // i - 1 wraps round at the run's start
                        const auto joins = [&](std::size_t l, std::uint32_t end) {
                            return m_graph.links[l].road == way.road && end == run[j];
                        };
                        for (std::size_t entry : ring.entries[at.position]) {
                            if (joins(entry, m_graph.links[entry].from)) runs.push_back({NewFrom(entry), NewTo(entry)});
                        }
                        for (std::size_t exit : ring.exits[at.position]) {
                            if (joins(exit, m_graph.links[exit].to)) runs.push_back({NewFrom(exit), NewTo(exit)});
                        }
                    }
                }
                endPiece();
            }
            way.runs = std::move(runs);
        }
    }

    RoadGraph& m_graph;
    double m_metresPerTenth;
    std::vector<Ring> m_rings;
    std::vector<RingPlace> m_places;  ///< by old node number: the rings rewritten
    std::vector<RoadGraph::Node> m_nodes;
    std::vector<std::uint32_t> m_number;                         ///< new number by old, 0 for a ring node
    std::unordered_map<std::size_t, std::uint32_t> m_entryNode;  ///< by entry link: the node it now ends at
    std::unordered_map<std::size_t, std::uint32_t> m_exitNode;   ///< by exit link: the node it now starts at
};

}  // namespace

void LinkRoundaboutEntriesToExits(RoadGraph& graph, double metresPerTenth) {
    RoundaboutRewrite(graph, metresPerTenth).Run();
}

}  // namespace tarvo::build
