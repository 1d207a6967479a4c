#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvo {

/// The turn graph without direction, in compressed rows: the neighbours of
/// vertex v are next[first[v]] to next[first[v + 1] - 1].
struct UndirectedGraph {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> next;

    std::span<const std::uint32_t> Of(std::uint32_t v) const {
        return {next.data() + first[v], next.data() + first[v + 1]};
    }
};

/// The fewest vertices of a part of a graph whose removal leaves no path
/// between two sets of its vertices: a maximum flow with one unit through
/// each vertex (Dinic's blocking flows over the graph with each vertex split
/// in an entry and an exit), then the vertices whose unit the cut saturates.
/// Keeps its work arrays between cuts.
class MinimumVertexCut {
public:
    explicit MinimumVertexCut(const UndirectedGraph& graph);

    /// Cuts `part` (vertices of the graph; edges leaving the part are not
    /// followed) between `sources` and `sinks`, disjoint subsets of the part.
    /// Afterwards each vertex of the part is in Separator(), on the sources'
    /// side (SourceSide) or on the sinks' side (the rest).
    void Cut(std::span<const std::uint32_t> part, std::span<const std::uint32_t> sources,
             std::span<const std::uint32_t> sinks);
    const std::vector<std::uint32_t>& Separator() const { return m_separator; }
    /// True for a vertex of the part that the separator keeps with the sources.
    bool SourceSide(std::uint32_t vertex) const { return m_side[vertex] == kSourceSide; }

private:
    static constexpr std::uint8_t kSinkSide = 0;
    static constexpr std::uint8_t kSourceSide = 1;
    static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

    /// Breadth-first levels over the arcs with room left; false when the
    /// sink is not reached.
    bool Levels(std::uint32_t source, std::uint32_t sink);

    const UndirectedGraph& m_graph;
    std::vector<std::uint32_t> m_local;  ///< part vertex -> local number, kUnset outside the part
    std::vector<std::uint8_t> m_side;
    std::vector<std::uint32_t> m_separator;
    // The split graph: node 2i is local vertex i's entry, 2i + 1 its exit.
    std::vector<std::uint32_t> m_arcFirst;
    std::vector<std::uint32_t> m_arcTo;
    std::vector<std::int32_t> m_capacity;
    std::vector<std::uint32_t> m_twin;  ///< each arc's residual twin
    std::vector<std::uint32_t> m_fill;
    std::vector<std::int32_t> m_level;
    std::vector<std::uint32_t> m_current;
    std::vector<std::uint32_t> m_queue;
    std::vector<std::uint32_t> m_path;
};

}  // namespace tarvo
