/*
 * Labels every node of a directed graph with its strongly connected part and marks the nodes of
 * the biggest part. StrongComponents lays the arcs out twice, by start and by end, runs a forward
 * search to learn the order in which nodes finish, then floods backward in the reverse of that
 * order, one part per flood. LargestStrongComponent only counts those labels. Node numbers start
 * at 1, and entry 0 stays spare throughout.
 */
#include "tools/tarvo-build/strong_component.h"

namespace tarvo::build {

namespace {

/// Arcs grouped by their start, in the style of the network files.
struct Adjacency {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> head;

    // A counting sort. Each arc is counted one place above its node, so the running sum leaves
    // node n's arcs at first[n] up to first[n + 1], and the two extra entries give the last node
    // an end too. With 3 nodes and arcs 1→2, 1→3, 2→3, first becomes 0, 0, 2, 3, 3: node 1 owns
    // places 0 and 1, node 2 place 2, node 3 none.
    Adjacency(std::size_t nodeCount, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& arcs, bool reversed)
        : first(nodeCount + 2, 0), head(arcs.size()) {
        for (const auto& [from, to] : arcs) ++first[(reversed ? to : from) + 1];
        for (std::size_t n = 1; n < first.size(); ++n) first[n] += first[n - 1];
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (const auto& [from, to] : arcs) head[fill[reversed ? to : from]++] = reversed ? from : to;
    }
};

}  // namespace

std::vector<std::uint32_t> StrongComponents(std::size_t nodeCount,
                                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& arcs) {
    // Kosaraju's two searches, both with explicit stacks: a long road can make
    // a search path as deep as the network is large.
    const Adjacency forward(nodeCount, arcs, false);
    const Adjacency backward(nodeCount, arcs, true);
    std::vector<bool> visited(nodeCount + 1, false);
    std::vector<std::uint32_t> order;
    order.reserve(nodeCount);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;  // node, next arc
    for (std::uint32_t start = 1; start <= nodeCount; ++start) {
        if (visited[start]) continue;
        visited[start] = true;
        stack.push_back({start, forward.first[start]});
        while (!stack.empty()) {
            // These refer into the stack, so the arc is advanced before the push below, which may
            // move the elements.
            auto& [node, arc] = stack.back();
            if (arc < forward.first[node + 1]) {
                const std::uint32_t next = forward.head[arc++];
                if (!visited[next]) {
                    visited[next] = true;
                    stack.push_back({next, forward.first[next]});
                }
            } else {
                // A node enters the order only once all its arcs are followed, which the second
                // search relies on.
                order.push_back(node);
                stack.pop_back();
            }
        }
    }
    std::vector<std::uint32_t> component(nodeCount + 1, 0);
    std::uint32_t parts = 0;
    std::vector<std::uint32_t> pending;
    // Starting from the last finished, a backward flood can leave its own part only into parts
    // already labelled. For 1→2, 2→1, 2→3 the order is 3, 2, 1: node 1 takes node 2 into part 1,
    // then node 3 finds 2 labelled and stays alone as part 2.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (component[*it] != 0) continue;
        const std::uint32_t id = ++parts;
        component[*it] = id;
        pending.push_back(*it);
        while (!pending.empty()) {
            const std::uint32_t node = pending.back();
            pending.pop_back();
            for (std::uint32_t arc = backward.first[node]; arc < backward.first[node + 1]; ++arc) {
                const std::uint32_t previous = backward.head[arc];
                if (component[previous] == 0) {
                    component[previous] = id;
                    pending.push_back(previous);
                }
            }
        }
    }
    return component;
}

std::vector<bool> LargestStrongComponent(std::size_t nodeCount,
                                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& arcs) {
    const std::vector<std::uint32_t> component = StrongComponents(nodeCount, arcs);
    std::vector<std::size_t> sizes(1, 0);
    for (std::size_t n = 1; n <= nodeCount; ++n) {
        if (component[n] >= sizes.size()) sizes.resize(component[n] + 1, 0);
        ++sizes[component[n]];
    }
    // No node has label 0, so sizes[0] is 0 and any real part beats it; on a tie the lowest label
    // stays.
    std::uint32_t largest = 0;
    for (std::uint32_t id = 1; id < sizes.size(); ++id) {
        if (sizes[id] > sizes[largest]) largest = id;
    }
    std::vector<bool> inLargest(nodeCount + 1, false);
    for (std::size_t n = 1; n <= nodeCount; ++n) inLargest[n] = largest != 0 && component[n] == largest;
    return inLargest;
}

}  // namespace tarvo::build
