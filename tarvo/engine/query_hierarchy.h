#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class BuiltNetwork;
class HierarchyMeasures;
class HierarchyTopology;
class HierarchyWeights;
class TurnGraph;

/// The hierarchy the queries of one network answer from, when its file
/// (NAME.CCH beside the definition file, made by tarvo-prepare) is there and
/// fits the network: the turn graph, the topology read from the file, and
/// the customized weights of the cost sets asked for. One per process and
/// network, shared read-only by every worker's queries (each worker keeps
/// its own search arrays); the weights are made on first use and kept, a
/// few cost sets at most.
///
/// A network without a usable hierarchy is not an error: the queries then
/// grow the engine's trees, and Note says why.
class TARVO_API QueryHierarchy {
public:
    /// The cost sets kept besides the first two asked for (quickest and
    /// shortest, kept for good): a client asking for ever new roads to
    /// avoid costs one customization each, not memory without bound.
    static constexpr std::size_t kKeptCostSets = 8;

    /// Reads the hierarchy file beside the definition file for the network,
    /// which it keeps alive. A missing, stale, foreign or damaged file, or
    /// bans the turn graph cannot follow, leave no hierarchy and a note.
    /// @throws std::bad_alloc
    static std::shared_ptr<const QueryHierarchy> Open(std::shared_ptr<const BuiltNetwork> network,
                                                      const std::string& definitionPath);
    ~QueryHierarchy();
    QueryHierarchy(const QueryHierarchy&) = delete;
    QueryHierarchy& operator=(const QueryHierarchy&) = delete;

    /// The file's path, whether or not it was read.
    static std::string FileBeside(const std::string& definitionPath);

    bool Loaded() const { return m_topology != nullptr; }
    /// Why there is no hierarchy ("no hierarchy file", or what was wrong
    /// with it); empty when loaded.
    const std::string& Note() const { return m_note; }
    /// One line for `tarvo info`: "Hierarchy: used, A arcs (FILE)" or
    /// "Hierarchy: not used: WHY".
    std::string Summary() const;

    const std::string& DefinitionPath() const { return m_definitionPath; }
    const BuiltNetwork& Network() const { return *m_network; }
    /// Only when loaded.
    const HierarchyTopology& Topology() const { return *m_topology; }
    const TurnGraph& Turns() const { return *m_turns; }

    /// The weights of the cost set named by `key`, customized from
    /// `linkCosts()` (the cost of every link record, HierarchyWeights'
    /// kUnusable for a link that may not be driven) the first time the key
    /// is asked for. Safe from any number of threads; a customization runs
    /// once per key even when several threads ask at once.
    /// @pre Loaded().
    /// @throws HierarchyError, std::bad_alloc as HierarchyWeights does.
    std::shared_ptr<const HierarchyWeights> Weights(const std::string& key,
                                                    const std::function<std::vector<std::uint32_t>()>& linkCosts) const;

    /// What the arcs of the cost set's weights (as Weights gave them for the
    /// key) measure, from `linkMeasures()` (HierarchyMeasures' per link),
    /// made the first time a matrix of the cost set asks and kept with its
    /// weights; made anew, not kept, for weights not kept under the key.
    /// @throws HierarchyError, std::bad_alloc as HierarchyMeasures does.
    std::shared_ptr<const HierarchyMeasures> Measures(
        const std::string& key, const std::shared_ptr<const HierarchyWeights>& weights,
        const std::function<std::vector<WayMeasure>()>& linkMeasures) const;

private:
    QueryHierarchy(std::shared_ptr<const BuiltNetwork> network, std::string definitionPath);

    struct CostSet {
        std::string key;
        std::shared_ptr<const HierarchyWeights> weights;
        std::once_flag made;
        std::shared_ptr<const HierarchyMeasures> measures;
        std::once_flag measured;
    };

    std::shared_ptr<const BuiltNetwork> m_network;
    std::string m_definitionPath;
    std::unique_ptr<TurnGraph> m_turns;
    std::unique_ptr<HierarchyTopology> m_topology;
    std::string m_note;
    /// The first two cost sets, then the others, most recently asked first.
    mutable std::mutex m_mutex;
    mutable std::list<std::shared_ptr<CostSet>> m_costSets;
};

}  // namespace tarvo
