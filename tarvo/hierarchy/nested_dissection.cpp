#include "tarvo/hierarchy/nested_dissection.h"

#include <algorithm>
#include <array>
#include <span>
#include <tuple>
#include <utility>

#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"

namespace tarvo {

namespace {

/// Parts below this size are ordered as they stand: their separators would
/// be as large as they are.
constexpr std::size_t kSmallPart = 8;

/// The turn graph without direction, in compressed rows.
struct Neighbours {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> next;

    std::span<const std::uint32_t> Of(std::uint32_t v) const {
        return {next.data() + first[v], next.data() + first[v + 1]};
    }
};

Neighbours UndirectedOf(const TurnGraph& turns) {
    const std::uint32_t n = turns.VertexCount();
    Neighbours graph;
    graph.first.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            ++graph.first[l + 1];
            ++graph.first[m + 1];
        }
    }
    for (std::uint32_t v = 0; v < n; ++v) graph.first[v + 1] += graph.first[v];
    graph.next.resize(graph.first[n]);
    std::vector<std::uint32_t> fill(graph.first.begin(), graph.first.end() - 1);
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            graph.next[fill[l]++] = m;
            graph.next[fill[m]++] = l;
        }
    }
    return graph;
}

class Dissection {
public:
    Dissection(const Neighbours& graph, std::vector<std::array<std::int32_t, 2>> positions)
        : m_graph(graph), m_positions(std::move(positions)), m_side(m_positions.size(), kOutside) {}

    /// Appends the part's vertices to the order, separators last.
    void Order(std::vector<std::uint32_t> part, std::vector<std::uint32_t>& order) {
        // Parts waiting to be split, and separators waiting to follow them:
        // a stack of work items so that deep splits take no call stack.
        struct Item {
            std::vector<std::uint32_t> vertices;
            bool separator;
        };
        std::vector<Item> work;
        work.push_back({std::move(part), false});
        while (!work.empty()) {
            Item item = std::move(work.back());
            work.pop_back();
            if (item.separator || item.vertices.size() <= kSmallPart) {
                order.insert(order.end(), item.vertices.begin(), item.vertices.end());
                continue;
            }
            auto [low, high, separator] = Split(std::move(item.vertices));
            // Popped in reverse: the low half, then the high half, then the separator.
            work.push_back({std::move(separator), true});
            work.push_back({std::move(high), false});
            work.push_back({std::move(low), false});
        }
    }

private:
    static constexpr std::uint8_t kOutside = 0;
    static constexpr std::uint8_t kLow = 1;
    static constexpr std::uint8_t kHigh = 2;

    std::int64_t Projection(std::uint32_t v, int direction) const {
        const auto& p = m_positions[v];
        switch (direction) {
            case 0:
                return p[0];
            case 1:
                return p[1];
            case 2:
                return static_cast<std::int64_t>(p[0]) + p[1];
            default:
                return static_cast<std::int64_t>(p[0]) - p[1];
        }
    }

    /// The vertices of `side` that a turn joins to the other side.
    std::vector<std::uint32_t> Boundary(std::span<const std::uint32_t> vertices, std::uint8_t side) const {
        const std::uint8_t other = side == kLow ? kHigh : kLow;
        std::vector<std::uint32_t> boundary;
        for (const std::uint32_t v : vertices) {
            for (const std::uint32_t w : m_graph.Of(v)) {
                if (m_side[w] == other) {
                    boundary.push_back(v);
                    break;
                }
            }
        }
        return boundary;
    }

    std::tuple<std::vector<std::uint32_t>, std::vector<std::uint32_t>, std::vector<std::uint32_t>> Split(
        std::vector<std::uint32_t> vertices) {
        const std::size_t half = vertices.size() / 2;
        std::vector<std::uint32_t> best;
        std::vector<std::uint32_t> bestVertices;
        bool found = false;
        for (int direction = 0; direction < 4; ++direction) {
            std::vector<std::uint32_t> sorted = vertices;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(half), sorted.end(),
                             [&](std::uint32_t a, std::uint32_t b) {
                                 const std::int64_t pa = Projection(a, direction);
                                 const std::int64_t pb = Projection(b, direction);
                                 return pa != pb ? pa < pb : a < b;
                             });
            for (std::size_t i = 0; i < sorted.size(); ++i) m_side[sorted[i]] = i < half ? kLow : kHigh;
            const std::span<const std::uint32_t> all(sorted);
            std::vector<std::uint32_t> lowBoundary = Boundary(all.first(half), kLow);
            std::vector<std::uint32_t> highBoundary = Boundary(all.subspan(half), kHigh);
            std::vector<std::uint32_t>& separator =
                lowBoundary.size() <= highBoundary.size() ? lowBoundary : highBoundary;
            if (!found || separator.size() < best.size()) {
                found = true;
                best = std::move(separator);
                bestVertices = std::move(sorted);
            }
            for (const std::uint32_t v : vertices) m_side[v] = kOutside;
        }
        for (const std::uint32_t v : best) m_side[v] = kHigh + 1;  // taken out
        std::vector<std::uint32_t> low;
        std::vector<std::uint32_t> high;
        for (std::size_t i = 0; i < bestVertices.size(); ++i) {
            const std::uint32_t v = bestVertices[i];
            if (m_side[v] != kOutside) continue;
            (i < half ? low : high).push_back(v);
        }
        for (const std::uint32_t v : best) m_side[v] = kOutside;
        return {std::move(low), std::move(high), std::move(best)};
    }

    const Neighbours& m_graph;
    std::vector<std::array<std::int32_t, 2>> m_positions;
    std::vector<std::uint8_t> m_side;
};

}  // namespace

std::vector<std::uint32_t> NestedDissectionOrder(const BuiltNetwork& network, const TurnGraph& turns) {
    const std::uint32_t n = turns.VertexCount();
    const Neighbours graph = UndirectedOf(turns);
    std::vector<std::array<std::int32_t, 2>> positions(n, {0, 0});
    std::vector<std::uint32_t> order;
    order.reserve(n);
    std::vector<std::uint32_t> part;
    for (std::uint32_t l = 0; l < n; ++l) {
        const std::uint32_t from = turns.FromNode(l);
        if (from == 0) {
            order.push_back(l);  // record 0 and banned-turn records: no turn touches them
            continue;
        }
        const NodeRecord& a = network.Node(from);
        const NodeRecord& b = network.Node(network.Link(l).toNode);
        positions[l] = {static_cast<std::int32_t>(a.nodeReserved1) + b.nodeReserved1,
                        static_cast<std::int32_t>(a.nodeReserved2) + b.nodeReserved2};
        part.push_back(l);
    }
    Dissection(graph, std::move(positions)).Order(std::move(part), order);
    return order;
}

}  // namespace tarvo
