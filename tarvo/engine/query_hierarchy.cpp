/*
 * Opens the hierarchy file of a network and hands out customized weights, and measures made from
 * them, per cost set. Open decides once whether there is a topology; a failure there becomes a
 * note. Weights finds or adds the cost set in a list under the mutex, then builds outside it, once
 * per set; Measures expects the weights that Weights returned for the same key. Shared pointers
 * keep a set usable by its holders after it has left the list.
 */
#include "tarvo/engine/query_hierarchy.h"

#include <filesystem>
#include <system_error>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_geometry.h"

namespace tarvo {

namespace {

/// The cost sets kept for good: the first two asked for.
constexpr std::size_t kFirstCostSets = 2;

}  // namespace

QueryHierarchy::QueryHierarchy(std::shared_ptr<const BuiltNetwork> network, std::string definitionPath)
    : m_network(std::move(network)), m_definitionPath(std::move(definitionPath)) {}

// Defined here because the header only declares TurnGraph and HierarchyTopology, and their
// unique_ptr members need the complete types to delete them.
QueryHierarchy::~QueryHierarchy() = default;

std::string QueryHierarchy::FileBeside(const std::string& definitionPath) {
    return NetworkGeometry::SideFile(definitionPath, "CCH");
}

std::shared_ptr<const QueryHierarchy> QueryHierarchy::Open(std::shared_ptr<const BuiltNetwork> network,
                                                           const std::string& definitionPath) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<QueryHierarchy> hierarchy(new QueryHierarchy(std::move(network), definitionPath));
    const std::string path = FileBeside(definitionPath);
    std::error_code error;
    // The error_code overload does not throw; a failed lookup counts as no file.
    if (!std::filesystem::exists(path, error)) {
        hierarchy->m_note = "no hierarchy file";
        return hierarchy;
    }
    try {
        const BuiltNetwork& net = *hierarchy->m_network;
        auto turns = std::make_unique<TurnGraph>(net);
        hierarchy->m_topology =
            std::make_unique<HierarchyTopology>(net, *turns, ReadHierarchyFile(path, NetworkStamp::Of(net)), path);
        // Stored only after the topology was built, so a failure leaves both members null. Moving
        // the pointer does not move the turn graph, so its address stays the same.
        hierarchy->m_turns = std::move(turns);
    } catch (const HierarchyError& e) {
        hierarchy->m_topology.reset();
        hierarchy->m_note = e.what();
    }
    return hierarchy;
}

std::string QueryHierarchy::Summary() const {
    if (!Loaded()) return "Hierarchy: not used: " + m_note;
    return "Hierarchy: used, " + std::to_string(m_topology->ArcCount()) + " arcs (" + FileBeside(m_definitionPath) +
           ")";
}

std::shared_ptr<const HierarchyWeights> QueryHierarchy::Weights(
    const std::string& key, const std::function<std::vector<std::uint32_t>()>& linkCosts) const {
    std::shared_ptr<CostSet> set;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t index = 0;
        for (auto it = m_costSets.begin(); it != m_costSets.end(); ++it, ++index) {
            if ((*it)->key != key) continue;
            set = *it;
            // Most recently asked first, behind the two kept for good.
            if (index > kFirstCostSets) {
                m_costSets.erase(it);
                m_costSets.insert(std::next(m_costSets.begin(), kFirstCostSets), set);
            }
            break;
        }
        if (!set) {
            set = std::make_shared<CostSet>();
            set->key = key;
            if (m_costSets.size() < kFirstCostSets) {
                m_costSets.push_back(set);
            } else {
                m_costSets.insert(std::next(m_costSets.begin(), kFirstCostSets), set);
                // At most 2 + 8 = 10 sets stay listed; an eleventh key drops the one asked for
                // longest ago behind the first two.
                if (m_costSets.size() > kFirstCostSets + kKeptCostSets) m_costSets.pop_back();
            }
        }
    }
    // Customized outside the lock: other cost sets stay available meanwhile.
    std::call_once(set->made, [&] {
        const std::vector<std::uint32_t> costs = linkCosts();
        auto weights = std::make_shared<const HierarchyWeights>(*m_topology, costs);
        // Measures looks for the weights under the lock.
        const std::lock_guard<std::mutex> lock(m_mutex);
        set->weights = std::move(weights);
    });
    return set->weights;
}

std::shared_ptr<const HierarchyMeasures> QueryHierarchy::Measures(
    const std::string& key, const std::shared_ptr<const HierarchyWeights>& weights,
    const std::function<std::vector<WayMeasure>()>& linkMeasures) const {
    std::shared_ptr<CostSet> set;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::shared_ptr<CostSet>& candidate : m_costSets) {
            // The key alone is not enough: a set dropped and made again has the same key but other
            // weights, and measures belong to one weights object.
            if (candidate->key == key && candidate->weights == weights) set = candidate;
        }
    }
    if (!set) {
        // The measures borrow the weights: kept together.
        struct Owned {
            std::shared_ptr<const HierarchyWeights> weights;
            HierarchyMeasures measures;
        };
        const std::vector<WayMeasure> links = linkMeasures();
        auto owned = std::make_shared<Owned>(Owned{weights, HierarchyMeasures(*weights, links)});
        // The returned pointer addresses the measures but shares ownership of the whole Owned, so
        // the weights live as long as it does. Members are destroyed in reverse order, the
        // measures before the weights.
        return std::shared_ptr<const HierarchyMeasures>(owned, &owned->measures);
    }
    std::call_once(set->measured, [&] {
        const std::vector<WayMeasure> links = linkMeasures();
        set->measures = std::make_shared<const HierarchyMeasures>(*set->weights, links);
    });
    return set->measures;
}

}  // namespace tarvo
