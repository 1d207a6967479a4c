/*
 * Turns a definition file into a hierarchy file in one straight run: the network is loaded, its
 * turn graph built, the hierarchy prepared and taken into a topology, and what the topology holds
 * is written out. Each stage works on the objects of those before it, so the order is fixed, and
 * an exception before the write leaves the hierarchy file untouched.
 */
#include "tools/netwriter/hierarchy_preparation.h"

#include <utility>

#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::netwriter {

PreparedHierarchyFile PrepareHierarchyFile(const std::filesystem::path& definitionPath,
                                           const std::function<void(const std::string&)>& phase,
                                           const std::function<void(double)>& advance) {
    const NetworkDefinition definition(definitionPath.string());
    phase("reading the network");
    const BuiltNetwork network(definition.FileName(NetworkFileKind::Links),
                               definition.FileName(NetworkFileKind::Nodes));
    if (network.GetStatus() != BuiltNetwork::kLoaded) {
        throw xNetworkNotLoaded(definitionPath.string() + ": the network does not load (status " +
                                std::to_string(network.GetStatus()) + ")");
    }
    phase("turns");
    const TurnGraph turns(network);
    StoredHierarchy stored = PrepareHierarchy(network, turns, phase, advance);
    phase("check");
    PreparedHierarchyFile prepared;
    prepared.file = SiblingFile(definitionPath, "CCH");
    // The stored hierarchy is moved away here and is reached through topology.Stored() from now
    // on. Building the topology before writing keeps a result it throws on off the disk.
    const HierarchyTopology topology(network, turns, std::move(stored), prepared.file.string());
    phase("writing");
    WriteHierarchyFile(prepared.file.string(), topology.Stored(), NetworkStamp::Of(network));
    prepared.links = network.LinkCount();
    prepared.turns = turns.TurnCount();
    prepared.arcs = topology.ArcCount();
    return prepared;
}

}  // namespace tarvo::netwriter
