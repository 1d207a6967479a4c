/*
 * Orders the turn graph's vertices by cutting parts in two again and again, putting what is cut
 * out behind both halves. NestedDissectionOrder places the records without a start node first,
 * gives the others a position and hands them to a Dissection. Its Order keeps a stack of pieces:
 * small parts and separators are appended, larger parts go through Split, which tries several cuts
 * with one MinimumVertexCut. That object keeps a reference to the undirected graph, so the graph
 * must outlive the Dissection.
 */
#include "tarvo/hierarchy/nested_dissection.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <tuple>
#include <utility>

#include "tarvo/hierarchy/minimum_vertex_cut.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"

namespace tarvo {

namespace {

/// Parts below this size are ordered as they stand: their separators would
/// be as large as they are.
constexpr std::size_t kSmallPart = 8;

// Stores each turn in the rows of both its ends. Degrees are counted one slot late so that the
// running sum turns them into row starts: with n = 3 and the single turn 1 to 2, the counts 0, 0,
// 1, 1 become 0, 0, 1, 2. Turns in both directions between two links leave duplicate neighbours,
// which do not alter a cut because arcs between vertices are unbounded there.
UndirectedGraph UndirectedOf(const TurnGraph& turns) {
    const std::uint32_t n = turns.VertexCount();
    UndirectedGraph graph;
    graph.first.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::uint32_t l = 0; l < n; ++l) {
        for (const std::uint32_t m : turns.Next(l)) {
            ++graph.first[l + 1];
            ++graph.first[m + 1];
        }
    }
    for (std::uint32_t v = 0; v < n; ++v) graph.first[v + 1] += graph.first[v];
    graph.next.resize(graph.first[n]);
    // Write positions are a copy, so the row starts in first stay intact while the rows fill.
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
    Dissection(const UndirectedGraph& graph, std::vector<std::array<std::int32_t, 2>> positions)
        : m_positions(std::move(positions)), m_side(m_positions.size(), 0), m_cut(graph) {}

    /// Appends the part's vertices to the order, separators last.
    void Order(std::vector<std::uint32_t> part, std::vector<std::uint32_t>& order,
               const std::function<void(double)>& advance) {
        const double total = static_cast<double>(m_positions.size());
        std::size_t told = order.size();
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
            // A separator is appended whole whatever its size; an empty side also ends here and
            // adds nothing.
            if (item.separator || item.vertices.size() <= kSmallPart) {
                order.insert(order.end(), item.vertices.begin(), item.vertices.end());
                // Multiplying instead of dividing keeps the integer test exact: with 1000
                // positions, a report follows once 10 or more vertices have been added since the
                // last one.
                if (advance && (order.size() - told) * 100 >= m_positions.size()) {
                    told = order.size();
                    advance(static_cast<double>(told) / total);
                }
                continue;
            }
            // The loop ends because both sides shrink: a source lands in low or the separator and
            // a sink in high or the separator, so low lacks the last quarter and high the first.
            auto [low, high, separator] = Split(std::move(item.vertices));
            // Popped in reverse: the low half, then the high half, then the separator.
            work.push_back({std::move(separator), true});
            work.push_back({std::move(high), false});
            work.push_back({std::move(low), false});
        }
    }

private:
    std::int64_t Projection(std::uint32_t v, int direction) const {
        const auto& p = m_positions[v];
        switch (direction) {
            case 0:
                return p[0];
            case 1:
                return p[1];
            case 2:
                // Widened before adding, since the sum or difference of two 32-bit coordinates may
                // not fit in 32 bits.
                return static_cast<std::int64_t>(p[0]) + p[1];
            default:
                return static_cast<std::int64_t>(p[0]) - p[1];
        }
    }

    /// The sources' side, the sinks' side and the separator of the smallest
    /// cut of the four directions. Each side holds at least its quarter less
    /// the separator, so both are smaller than the part.
    std::tuple<std::vector<std::uint32_t>, std::vector<std::uint32_t>, std::vector<std::uint32_t>> Split(
        std::vector<std::uint32_t> vertices) {
        // Order passes at least 9 vertices, so the two quarters cannot overlap: 9 vertices give 2
        // sources, 2 sinks and 5 free ones between them.
        const std::size_t quarter = std::max<std::size_t>(1, vertices.size() / 4);
        std::vector<std::uint32_t> best;
        std::vector<std::uint32_t> bestLow;
        std::vector<std::uint32_t> bestHigh;
        bool found = false;
        std::vector<std::uint32_t> sorted = vertices;
        for (int direction = 0; direction < 4; ++direction) {
            // The vertex number breaks ties, which makes the quarters independent of how the
            // previous direction left sorted, and still splits a part whose positions are all
            // equal.
            const auto before = [&](std::uint32_t a, std::uint32_t b) {
                const std::int64_t pa = Projection(a, direction);
                const std::int64_t pb = Projection(b, direction);
                return pa != pb ? pa < pb : a < b;
            };
            // Two partial selections replace a full sort: the first gathers the lowest quarter in
            // front, the second works behind it and gathers the highest quarter at the back.
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(quarter), sorted.end(),
                             before);
            std::nth_element(sorted.begin() + static_cast<std::ptrdiff_t>(quarter),
                             sorted.end() - static_cast<std::ptrdiff_t>(quarter), sorted.end(), before);
            const std::span<const std::uint32_t> all(sorted);
            m_cut.Cut(vertices, all.first(quarter), all.last(quarter));
            const std::vector<std::uint32_t>& separator = m_cut.Separator();
            // The flag is needed because best starts empty and would otherwise beat the first cut.
            // On equal sizes the earlier direction stays.
            if (found && separator.size() >= best.size()) continue;
            found = true;
            // Copied, because the reference points into m_cut and the next direction's Cut
            // overwrites it.
            best = separator;
            bestLow.clear();
            bestHigh.clear();
            for (const std::uint32_t v : vertices) m_side[v] = 0;
            // SourceSide is false for separator vertices too, so without these marks they would
            // also land in bestHigh.
            for (const std::uint32_t v : best) m_side[v] = 1;
            for (const std::uint32_t v : vertices) {
                if (m_side[v] != 0) continue;
                (m_cut.SourceSide(v) ? bestLow : bestHigh).push_back(v);
            }
            for (const std::uint32_t v : best) m_side[v] = 0;
        }
        return {std::move(bestLow), std::move(bestHigh), std::move(best)};
    }

    // Declared before m_side, whose size is taken from it during construction.
    std::vector<std::array<std::int32_t, 2>> m_positions;
    std::vector<std::uint8_t> m_side;  ///< 1 for the separator being taken out, else 0
    MinimumVertexCut m_cut;
};

}  // namespace

std::vector<std::uint32_t> NestedDissectionOrder(const BuiltNetwork& network, const TurnGraph& turns,
                                                 const std::function<void(double)>& advance) {
    const std::uint32_t n = turns.VertexCount();
    const UndirectedGraph graph = UndirectedOf(turns);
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
        // The sum of both ends is twice the midpoint, which sorts the same and loses no half: 3
        // and 4 give 7.
        positions[l] = {static_cast<std::int32_t>(a.nodeReserved1) + b.nodeReserved1,
                        static_cast<std::int32_t>(a.nodeReserved2) + b.nodeReserved2};
        part.push_back(l);
    }
    Dissection(graph, std::move(positions)).Order(std::move(part), order, advance);
    return order;
}

}  // namespace tarvo
