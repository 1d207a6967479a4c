/*
 * Sets the whole-number distance of every link so that rounding errors don't pile up along a road.
 * A depth-first walk first lays a tree over the links, ignoring their direction, and gives each
 * node it reaches a position in metres from its root. Links on the tree then take the difference
 * of their ends' rounded positions, and the others are rounded on their own. The walk tries the
 * road it came by first, which helps to keep one road on one branch.
 */
#include "tools/tarvo-build/link_distances.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarvo::build {

namespace {

// Clamping has to come before the cast, since converting a double outside the 16-bit range is
// undefined.
std::uint16_t Clamp16(double value) { return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0)); }

/// A node being walked: the stretches still to try from it, those on the
/// road it was reached by first.
struct Visit {
    std::uint32_t node;
    std::vector<std::size_t> links;
    std::size_t next = 0;
};

class TreeWalk {
public:
    explicit TreeWalk(const RoadGraph& graph)
        : m_graph(graph),
          m_incident(graph.nodes.size() + 1),
          m_position(graph.nodes.size() + 1, 0.0),
          m_reached(graph.nodes.size() + 1, false),
          m_inTree(StretchCount(graph), false) {
        for (std::size_t l = 0; l < graph.links.size(); ++l) {
            m_incident[graph.links[l].from].push_back(l);
            m_incident[graph.links[l].to].push_back(l);
        }
        // Roots on the most important roads first: one tree per part of the
        // network, its trunk the main road.
        std::vector<std::size_t> byLevel(graph.links.size());
        for (std::size_t l = 0; l < byLevel.size(); ++l) byLevel[l] = l;
        std::stable_sort(byLevel.begin(), byLevel.end(), [&](std::size_t a, std::size_t b) {
            return (graph.links[a].limit >> 8) < (graph.links[b].limit >> 8);
        });
        for (std::size_t l : byLevel) {
            // Testing one end is enough: Grow reaches everything joined to it in either direction,
            // the link's other end included.
            if (!m_reached[graph.links[l].from]) Grow(graph.links[l].from);
        }
    }

    double Position(std::uint32_t node) const { return m_position[node]; }
    bool InTree(std::size_t stretch) const { return m_inTree[stretch]; }

private:
    static std::size_t StretchCount(const RoadGraph& graph) {
        std::size_t count = 0;
        for (const auto& link : graph.links) count = std::max(count, link.stretch + 1);
        return count;
    }

    std::uint32_t OtherEnd(std::size_t l, std::uint32_t node) const {
        const RoadGraph::Link& link = m_graph.links[l];
        return link.from == node ? link.to : link.from;
    }

    Visit VisitOf(std::uint32_t node, std::uint16_t road) const {
        Visit visit{node, m_incident[node]};
        std::stable_sort(visit.links.begin(), visit.links.end(), [&](std::size_t a, std::size_t b) {
            const RoadGraph::Link& x = m_graph.links[a];
            const RoadGraph::Link& y = m_graph.links[b];
            if ((x.road == road) != (y.road == road)) return x.road == road;
            return (x.limit >> 8) < (y.limit >> 8);
        });
        return visit;
    }

    void Grow(std::uint32_t root) {
        m_reached[root] = true;
        std::vector<Visit> stack{VisitOf(root, 0)};
        while (!stack.empty()) {
            // The push_back below may move the stack's elements, so top must not be used after it.
            Visit& top = stack.back();
            if (top.next == top.links.size()) {
                stack.pop_back();
                continue;
            }
            const std::size_t l = top.links[top.next++];
            const std::uint32_t from = top.node;
            const std::uint32_t to = OtherEnd(l, from);
            // A link to a reached node closes a loop, and its length need not agree with the
            // positions already set, so it adds nothing to the tree.
            if (m_reached[to]) continue;
            const RoadGraph::Link& link = m_graph.links[l];
            m_reached[to] = true;
            m_inTree[link.stretch] = true;
            m_position[to] = m_position[from] + link.metres;
            stack.push_back(VisitOf(to, link.road));
        }
    }

    const RoadGraph& m_graph;
    std::vector<std::vector<std::size_t>> m_incident;
    std::vector<double> m_position;
    std::vector<bool> m_reached;
    std::vector<bool> m_inTree;
};

}  // namespace

void RoundLinkDistances(RoadGraph& graph, double metresPerTenth) {
    const TreeWalk tree(graph);
    const auto tenths = [&](double metres) { return std::round(metres / metresPerTenth); };
    for (RoadGraph::Link& link : graph.links) {
        // With 100 metres to a tenth, three links of 140 m in a row from the root end at 140, 280
        // and 420, rounded to 1, 3 and 4. They get 1, 2 and 1, together 4 for 420 m, where
        // rounding each alone would give 3.
        const double distance = tree.InTree(link.stretch)
                                    ? std::abs(tenths(tree.Position(link.to)) - tenths(tree.Position(link.from)))
                                    : tenths(link.metres);
        link.distance = Clamp16(distance);
    }
}

}  // namespace tarvo::build
