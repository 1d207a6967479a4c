#include "tarvo/hierarchy/minimum_vertex_cut.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr std::int32_t kUnbounded = 0x3FFFFFFF;

}  // namespace

MinimumVertexCut::MinimumVertexCut(const UndirectedGraph& graph)
    : m_graph(graph), m_local(graph.first.size() - 1, kUnset), m_side(graph.first.size() - 1, kSinkSide) {}

void MinimumVertexCut::Cut(std::span<const std::uint32_t> part, std::span<const std::uint32_t> sources,
                           std::span<const std::uint32_t> sinks) {
    const std::uint32_t k = static_cast<std::uint32_t>(part.size());
    for (std::uint32_t i = 0; i < k; ++i) m_local[part[i]] = i;
    const std::uint32_t source = 2 * k;
    const std::uint32_t sink = 2 * k + 1;
    const std::uint32_t nodes = 2 * k + 2;

    // Arcs are stored per node; each arc is added with its residual twin.
    std::vector<std::uint32_t> degree(nodes + 1, 0);
    const auto count = [&](std::uint32_t a, std::uint32_t b) {
        ++degree[a + 1];
        ++degree[b + 1];
    };
    for (std::uint32_t i = 0; i < k; ++i) {
        count(2 * i, 2 * i + 1);
        for (const std::uint32_t w : m_graph.Of(part[i])) {
            if (m_local[w] != kUnset) count(2 * i + 1, 2 * m_local[w]);
        }
    }
    for (const std::uint32_t s : sources) count(source, 2 * m_local[s]);
    for (const std::uint32_t t : sinks) count(2 * m_local[t] + 1, sink);
    for (std::uint32_t u = 0; u < nodes; ++u) degree[u + 1] += degree[u];
    m_arcFirst.assign(degree.begin(), degree.end());
    const std::uint32_t arcs = m_arcFirst[nodes];
    m_arcTo.resize(arcs);
    m_capacity.resize(arcs);
    std::vector<std::uint32_t>& twin = m_twin;
    twin.resize(arcs);
    m_fill.assign(m_arcFirst.begin(), m_arcFirst.end() - 1);
    const auto add = [&](std::uint32_t from, std::uint32_t to, std::int32_t capacity) {
        const std::uint32_t a = m_fill[from]++;
        const std::uint32_t b = m_fill[to]++;
        m_arcTo[a] = to;
        m_capacity[a] = capacity;
        m_arcTo[b] = from;
        m_capacity[b] = 0;
        twin[a] = b;
        twin[b] = a;
    };
    for (std::uint32_t i = 0; i < k; ++i) {
        add(2 * i, 2 * i + 1, 1);
        for (const std::uint32_t w : m_graph.Of(part[i])) {
            if (m_local[w] != kUnset) add(2 * i + 1, 2 * m_local[w], kUnbounded);
        }
    }
    for (const std::uint32_t s : sources) add(source, 2 * m_local[s], kUnbounded);
    for (const std::uint32_t t : sinks) add(2 * m_local[t] + 1, sink, kUnbounded);

    m_level.assign(nodes, -1);
    m_current.assign(nodes, 0);
    while (Levels(source, sink)) {
        for (std::uint32_t u = 0; u < nodes; ++u) m_current[u] = m_arcFirst[u];
        // Depth-first searches along rising levels, one unit each (every
        // path passes a vertex of capacity 1), with each node's next arc
        // remembered so that a blocked arc is never tried again this phase.
        for (;;) {
            m_path.clear();
            std::uint32_t u = source;
            bool reached = false;
            while (true) {
                if (u == sink) {
                    reached = true;
                    break;
                }
                std::uint32_t& a = m_current[u];
                const std::uint32_t end = m_arcFirst[u + 1];
                while (a < end && (m_capacity[a] <= 0 || m_level[m_arcTo[a]] != m_level[u] + 1)) ++a;
                if (a < end) {
                    m_path.push_back(a);
                    u = m_arcTo[a];
                    continue;
                }
                // A dead end: no arc of u leads on this phase.
                m_level[u] = -1;
                if (m_path.empty()) break;
                const std::uint32_t back = m_path.back();
                m_path.pop_back();
                u = m_arcTo[twin[back]];
                ++m_current[u];
            }
            if (!reached) break;
            for (const std::uint32_t a : m_path) {
                --m_capacity[a];
                ++m_capacity[twin[a]];
            }
        }
    }

    // The nodes still reachable from the source: a vertex whose entry is and
    // whose exit is not is in the separator.
    std::fill(m_level.begin(), m_level.end(), -1);
    m_queue.clear();
    m_queue.push_back(source);
    m_level[source] = 0;
    for (std::size_t q = 0; q < m_queue.size(); ++q) {
        const std::uint32_t u = m_queue[q];
        for (std::uint32_t a = m_arcFirst[u]; a < m_arcFirst[u + 1]; ++a) {
            if (m_capacity[a] > 0 && m_level[m_arcTo[a]] < 0) {
                m_level[m_arcTo[a]] = 0;
                m_queue.push_back(m_arcTo[a]);
            }
        }
    }
    m_separator.clear();
    for (std::uint32_t i = 0; i < k; ++i) {
        const bool entry = m_level[2 * i] == 0;
        const bool exit = m_level[2 * i + 1] == 0;
        if (entry && !exit) m_separator.push_back(part[i]);
        m_side[part[i]] = entry && exit ? kSourceSide : kSinkSide;
    }
    for (const std::uint32_t v : part) m_local[v] = kUnset;
}

bool MinimumVertexCut::Levels(std::uint32_t source, std::uint32_t sink) {
    std::fill(m_level.begin(), m_level.end(), -1);
    m_queue.clear();
    m_queue.push_back(source);
    m_level[source] = 0;
    for (std::size_t q = 0; q < m_queue.size(); ++q) {
        const std::uint32_t u = m_queue[q];
        // Nodes as far as the sink or farther lie on no shortest path to it:
        // the phase's searches never enter them, so they are not expanded
        // (most of a large part, late in a cut).
        if (m_level[sink] >= 0 && m_level[u] >= m_level[sink]) break;
        for (std::uint32_t a = m_arcFirst[u]; a < m_arcFirst[u + 1]; ++a) {
            const std::uint32_t v = m_arcTo[a];
            if (m_capacity[a] > 0 && m_level[v] < 0) {
                m_level[v] = m_level[u] + 1;
                m_queue.push_back(v);
            }
        }
    }
    return m_level[sink] >= 0;
}

}  // namespace tarvo
