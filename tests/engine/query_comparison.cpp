/*
 * Asks two join-cost searches the same questions and counts where their least costs part:
 * JoinCosts, which works with the engine's tree builder, and HierarchyJoinCosts, which works on
 * the loaded hierarchy. Points become stops, Apart splits each stop's joins into single departures
 * and arrivals, both searches cost the pairs, and Compare gathers the outcome in a Differences.
 * Both searches share the hierarchy engine's components and one set of options, so the separate
 * tree engine serves callers of Trees() and takes no part in the comparisons.
 */
#include "tests/engine/query_comparison.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/hierarchy_join_costs.h"
#include "tarvo/engine/join_costs.h"
#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/stop_joins.h"
#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/measured_matrix.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/measures.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_layout.h"
#include "tarvo/network/road_pieces.h"
#include "tarvo/routing/destination_only_search.h"
#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/route_options.h"

namespace tarvo::test {

/// The two join costs on the hierarchy queries' engine, and the joiner of
/// stops to its roads.
struct QueryComparison::Engine {
    Engine(RouteingEngine& engine, RouteQueries& queries)
        : components(engine.Components()),
          network(*components.network),
          layout(queries.Layout()),
          hierarchy(queries.Hierarchy()),
          pieces(network),
          metresPerUnit(components.definition->Metric() == 0 ? kMetresPerMile : 1000.0),
          joiner(network, layout->Geometry(), layout->Index(), pieces, metresPerUnit),
          options(components.treeBuild->DefaultOptions()),
          query(hierarchy->Topology()),
          matrix(hierarchy->Topology()) {
        // Set before the searches and the weights are made from the options, so that both sides
        // minimise the same cost.
        options.costMode = 1;
        const bool marked = DestinationOnlySearch::NeededFor(network);
        // Stays null on a network that does not need it. The trees learn of the marks through this
        // pointer and the hierarchy through the flag, so the two must agree.
        if (marked) destinationOnly = std::make_unique<DestinationOnlySearch>(network);
        trees = std::make_unique<JoinCosts>(network, layout->Index(), *components.treeBuild, options, metresPerUnit,
                                            destinationOnly.get());
        weights = std::make_shared<const HierarchyWeights>(
            hierarchy->Topology(), HierarchyJoinCosts::LinkCosts(network, *components.treeBuild, options, marked));
        measures = std::make_shared<const HierarchyMeasures>(
            *weights, HierarchyJoinCosts::LinkMeasures(network, *components.treeBuild, metresPerUnit, nullptr));
        // The lambda holds this Engine's address, and the search is handed the query and the
        // matrix that live in it, so the Engine must stay where it was built; QueryComparison
        // keeps it behind a pointer.
        fast = std::make_unique<HierarchyJoinCosts>(network, layout->Index(), *components.treeBuild, options,
                                                    metresPerUnit, *hierarchy, weights, query, marked, nullptr, &matrix,
                                                    [this] { return measures; });
    }

    /// Each departure of the stops as a stop of its own, and each arrival.
    void Apart(const std::vector<LatLon>& points, std::vector<StopJoin>& departures, std::vector<StopJoin>& arrivals) {
        // With one candidate in each StopJoin, a wrong cost on one way out cannot hide behind a
        // cheaper one. The lists are appended to, and a point may add several entries or none, so
        // an index in them is not a point's index.
        for (const LatLon& point : points) {
            const StopJoin join = joiner.Join(QueryStop::At(point), 1000.0, LinkChanges());
            for (const JoinCandidate& departure : join.departures)
                departures.push_back({{departure}, {}, {}, {}, {}, true});
            for (const JoinCandidate& arrival : join.arrivals) arrivals.push_back({{}, {arrival}, {}, {}, {}, true});
        }
    }

    // The order of these members matters: the joiner is built from the network, layout, pieces and
    // unit above it, and the two searches come last so that they are destroyed before what they
    // were given.
    EngineComponents& components;
    const BuiltNetwork& network;
    std::shared_ptr<const NetworkLayout> layout;
    std::shared_ptr<const QueryHierarchy> hierarchy;
    RoadPieces pieces;
    double metresPerUnit;
    StopJoiner joiner;
    RouteOptions options;
    HierarchyQuery query;
    MeasuredMatrix matrix;
    std::shared_ptr<const HierarchyWeights> weights;
    std::shared_ptr<const HierarchyMeasures> measures;
    std::unique_ptr<DestinationOnlySearch> destinationOnly;
    std::unique_ptr<JoinCosts> trees;
    std::unique_ptr<HierarchyJoinCosts> fast;
};

namespace {

std::string Told(const std::string& what, const std::optional<JoinPair>& trees, const std::optional<JoinPair>& fast) {
    const auto text = [](const std::optional<JoinPair>& pair) {
        return pair ? std::to_string(pair->cost) : std::string("no way");
    };
    return what + ": trees " + text(trees) + ", hierarchy " + text(fast);
}

void Compare(Differences& differences, const std::string& what, const std::optional<JoinPair>& trees,
             const std::optional<JoinPair>& fast) {
    ++differences.compared;
    // Two missing ways agree, and so do two equal costs: 120 against 120 passes, while 120 against
    // 121 or against no way counts as a difference. Testing has_value first keeps the dereference
    // of both sides valid.
    if (trees.has_value() == fast.has_value() && (!trees || trees->cost == fast->cost)) return;
    // The old count is tested, so only the first difference is put into words; later ones just
    // raise the count.
    if (differences.differ++ == 0) differences.first = Told(what, trees, fast);
}

}  // namespace

QueryComparison::QueryComparison(const std::string& definition) {
    namespace fs = std::filesystem;
    const fs::path path(definition);
    const std::string hierarchyFile = fs::path(QueryHierarchy::FileBeside(definition)).filename().string();
    // The definition needs a folder in its path: a bare file name has an empty parent, which the
    // iterator refuses with an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
        if (entry.path().filename() == hierarchyFile) continue;
        // The target is made absolute because a relative one would be resolved from the temporary
        // folder.
        fs::create_symlink(fs::absolute(entry.path()), m_dir.Path() / entry.path().filename());
    }
    m_treeEngine = std::make_unique<RouteingEngine>((m_dir.Path() / path.filename()).string());
    m_hierarchyEngine = std::make_unique<RouteingEngine>(definition);
    m_trees = std::make_unique<RouteQueries>(*m_treeEngine);
    m_hierarchy = std::make_unique<RouteQueries>(*m_hierarchyEngine);
    // Checked before the Engine is made, since that builds its query, matrix and weights from the
    // hierarchy's topology.
    if (!m_hierarchy->Hierarchy()->Loaded()) throw std::runtime_error(m_hierarchy->Hierarchy()->Summary());
    m_engine = std::make_unique<Engine>(*m_hierarchyEngine, *m_hierarchy);
}

// Defined here because the unique_ptr can only delete Engine where the struct is complete.
QueryComparison::~QueryComparison() = default;

std::vector<LatLon> QueryComparison::RandomPoints(std::size_t count, std::uint32_t seed) {
    const BuiltNetwork& network = m_engine->network;
    std::mt19937 random(seed);
    // Links are numbered from 1. Bans share the numbering and are drawn again, so the loop needs
    // at least one link that is not a ban to finish.
    std::uniform_int_distribution<std::uint32_t> pick(1, network.LinkCount());
    std::vector<LatLon> points;
    while (points.size() < count) {
        const std::uint32_t link = pick(random);
        if (network.Link(link).IsBan()) continue;
        const std::vector<LatLon> shape = m_engine->layout->Geometry().Shape(link);
        // The third is counted in shape points, not metres: 7 points give index 2, and 2 points
        // give index 0, the link's start.
        points.push_back(shape[shape.size() / 3]);
    }
    return points;
}

Differences QueryComparison::CompareRoutes(const std::vector<LatLon>& points) {
    Differences differences;
    // Points are taken in twos, so with 5 points routes 0 and 1 are compared and the last point is
    // left out.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        std::vector<StopJoin> departures, arrivals, unused;
        m_engine->Apart({points[i]}, departures, unused);
        m_engine->Apart({points[i + 1]}, unused, arrivals);
        for (std::size_t d = 0; d < departures.size(); ++d) {
            for (std::size_t a = 0; a < arrivals.size(); ++a) {
                Compare(differences,
                        "route " + std::to_string(i / 2) + ", departure " + std::to_string(d) + ", arrival " +
                            std::to_string(a),
                        m_engine->trees->Between(departures[d], arrivals[a]),
                        m_engine->fast->Between(departures[d], arrivals[a]));
            }
        }
    }
    return differences;
}

Differences QueryComparison::CompareTables(const std::vector<LatLon>& points) {
    std::vector<StopJoin> departures, arrivals;
    m_engine->Apart(points, departures, arrivals);
    std::vector<const StopJoin*> sources, destinations;
    // Pointers are taken only once Apart has filled both lists, as a later push_back could move
    // the elements.
    for (const StopJoin& departure : departures) sources.push_back(&departure);
    for (const StopJoin& arrival : arrivals) destinations.push_back(&arrival);
    const std::vector<std::vector<std::optional<JoinPair>>> trees = m_engine->trees->Matrix(sources, destinations);
    const std::vector<std::vector<std::optional<JoinPair>>> fast = m_engine->fast->Matrix(sources, destinations);
    Differences differences;
    // Rows are departures and columns arrivals, across all points, a point's own included: 3
    // points with 2 of each give 36 comparisons.
    for (std::size_t s = 0; s < sources.size(); ++s) {
        for (std::size_t d = 0; d < destinations.size(); ++d)
            Compare(differences, "departure " + std::to_string(s) + ", arrival " + std::to_string(d), trees[s][d],
                    fast[s][d]);
    }
    return differences;
}

}  // namespace tarvo::test
