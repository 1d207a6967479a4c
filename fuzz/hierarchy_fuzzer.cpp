// The hierarchy's arrays over the county network, as the body of a
// hierarchy file whose checksums were made anew would hold them: the
// topology must refuse what does not fit the network's turns, and the
// customization, routes and matrices over what it accepts must stay in
// their arrays and end. Input: the order (4 bytes per link record), the arc
// starts (4 bytes each, one more), the arc heads (4 bytes per arc) and the
// arcs' turns (1 byte per arc), as the file lays them out after its header.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_matrix.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tools/netwriter/network_writer.h"

namespace {

/// The county network, written and loaded once per process.
struct County {
    County() {
        const std::filesystem::path definition = tarvo::fuzz::ScratchFolder::Instance().Path() / "COUNTY.NET";
        tarvo::netwriter::WriteNetwork(tarvo::fuzz::CountyNetwork(0), definition);
        network = std::make_unique<tarvo::BuiltNetwork>(tarvo::netwriter::SiblingFile(definition, "LNK").string(),
                                                        tarvo::netwriter::SiblingFile(definition, "NOD").string());
        turns = std::make_unique<tarvo::TurnGraph>(*network);
        for (std::uint32_t l = 0; l <= network->LinkCount(); ++l) costs.push_back(network->Link(l).time);
    }
    std::unique_ptr<tarvo::BuiltNetwork> network;
    std::unique_ptr<tarvo::TurnGraph> turns;
    std::vector<std::uint32_t> costs;
};

template <class T>
std::vector<T> Take(const std::uint8_t*& data, std::size_t count) {
    std::vector<T> values(count);
    if (count != 0) std::memcpy(values.data(), data, count * sizeof(T));
    data += count * sizeof(T);
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const County county;
    const std::size_t vertices = county.turns->VertexCount();
    const std::size_t fixed = 8 * vertices + 4;
    if (size < fixed || (size - fixed) % 5 != 0) return 0;
    const std::size_t arcs = (size - fixed) / 5;
    tarvo::HierarchyArrays stored;
    stored.linkOfRank = Take<std::uint32_t>(data, vertices);
    stored.upFirst = Take<std::uint32_t>(data, vertices + 1);
    stored.upHead = Take<std::uint32_t>(data, arcs);
    stored.arcTurns = Take<std::uint8_t>(data, arcs);
    try {
        const tarvo::HierarchyTopology topology(*county.network, *county.turns,
                                                tarvo::StoredHierarchy(std::move(stored)), "fuzz");
        const tarvo::HierarchyWeights weights(topology, county.costs);
        tarvo::HierarchyQuery query(topology);
        std::vector<std::uint32_t> nodes;
        for (std::uint32_t node = 0; node <= county.network->NodeCount() + 1; ++node) nodes.push_back(node);
        for (const std::uint32_t from : nodes) {
            for (const std::uint32_t to : nodes) {
                try {
                    const auto way = query.NodeToNode(weights, from, to, true);
                    if (way && way->links.empty()) __builtin_trap();
                } catch (const tarvo::HierarchyError&) {
                    // An accepted hierarchy that is not chordal cannot unpack every arc.
                }
            }
        }
        tarvo::HierarchyMatrix matrix(topology);
        if (matrix.NodeCosts(weights, nodes, nodes).size() != nodes.size() * nodes.size()) __builtin_trap();
    } catch (const tarvo::HierarchyError&) {}
    return 0;
}
