/*
 * Answers queries for the nearest road, a route, a trip in the cheapest visiting order, a table of
 * times and distances, and an isochrone on the network the engine has open. A query first
 * refreshes the kept State, which is replaced when the engine's network path changes, and then
 * joins its stops to the roads. Routes, trips and tables get their costs from either tree searches
 * or the prepared hierarchy, whichever suits the query, while an isochrone grows trees itself. A
 * trip only settles the order of its stops and then shares the route's path through joining,
 * description and directions. The query's options, closures and changed times are lent to the
 * engine's shared tree for the length of the call.
 */
#include "tarvo/engine/route_queries.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/hierarchy_join_costs.h"
#include "tarvo/engine/join_costs.h"
#include "tarvo/engine/link_changes_check.h"
#include "tarvo/engine/link_shape_metres.h"
#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/route_description.h"
#include "tarvo/engine/route_steps.h"
#include "tarvo/engine/stop_joins.h"
#include "tarvo/hierarchy/hierarchy_measures.h"
#include "tarvo/hierarchy/hierarchy_query.h"
#include "tarvo/hierarchy/hierarchy_weights.h"
#include "tarvo/hierarchy/measured_matrix.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/measures.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_layout.h"
#include "tarvo/network/network_records.h"
#include "tarvo/network/road_database.h"
#include "tarvo/network/road_pieces.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/destination_only_search.h"
#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"
#include "tarvo/routing/visit_order.h"

namespace tarvo {

namespace {

using Kind = RouteQueries::xQuery::Kind;

// Times in the network are whole tenths of a minute and answers are in seconds: a pair of 25
// tenths is reported as 150 seconds.
constexpr double kSecondsPerTenthOfMinute = 6.0;
/// The largest limit an isochrone takes: costs are 16-bit tenths.
constexpr double kLargestTenths = 65535.0;

/// What names a cost set of the hierarchy: what the query interface lets a
/// query change of the link costs (closures and changed times aside, which
/// are never kept).
std::string CostSetKey(bool shortest, std::vector<std::string> avoidRoads) {
    // Sorting and dropping duplicates makes the key independent of how the caller listed the
    // roads. A quickest query avoiding B, A and B gets "quickest", "A" and "B" on separate lines,
    // the same key as one avoiding A and B. The list is taken by value, so the caller's own order
    // is untouched.
    std::sort(avoidRoads.begin(), avoidRoads.end());
    avoidRoads.erase(std::unique(avoidRoads.begin(), avoidRoads.end()), avoidRoads.end());
    std::string key = shortest ? "shortest" : "quickest";
    for (const std::string& road : avoidRoads) key += '\n' + road;
    return key;
}

}  // namespace

/// What the queries keep of the open network: its layout and, once a route,
/// trip or table asks, its hierarchy (shared with other queries on the same
/// network), its pieces, its unit,
/// the joiner of stops to its roads, the search that keeps through traffic
/// off destination-only roads where the network has any, this worker's
/// search arrays over the hierarchy (a matrix's once a table or a trip
/// asked), and the links' lengths along their shapes likewise.
struct RouteQueries::State {
    // The initialisers lean on the order of the members: the layout must be held before the
    // geometry and index are borrowed from it, and the joiner comes after the pieces and the unit
    // it is given. Moving a member can hand out a reference to something not yet built.
    State(const EngineComponents& components, std::shared_ptr<const NetworkLayout> shared)
        : layout(std::move(shared)),
          geometry(layout->Geometry()),
          index(layout->Index()),
          pieces(*components.network),
          metresPerUnit(components.definition->Metric() == 0 ? kMetresPerMile : 1000.0),
          joiner(*components.network, geometry, index, pieces, metresPerUnit) {
        // The pointer stays null on a network that does not need this search, and the cost and
        // isochrone code read that null as leave to use the plain tree.
        if (DestinationOnlySearch::NeededFor(*components.network))
            destinationOnly = std::make_unique<DestinationOnlySearch>(*components.network);
    }

    // Owns what the geometry and index references below point into, so it must live as long as the
    // State does.
    std::shared_ptr<const NetworkLayout> layout;
    // Null until a query needs costs. Once set it may still be unloaded, and then there is no
    // query object and costs come from trees. The query and matrix below are built on its
    // topology, so it is declared before them and destroyed after them.
    std::shared_ptr<const QueryHierarchy> hierarchy;
    std::unique_ptr<HierarchyQuery> query;
    std::unique_ptr<MeasuredMatrix> matrix;
    // Empty until a table or trip asks, then kept for later ones: the lengths depend on the shapes
    // alone, not on a query's options or changes.
    std::optional<std::vector<float>> linkMetres;
    const NetworkGeometry& geometry;
    const LinkIndex& index;
    RoadPieces pieces;
    // Metres in one distance unit of the network, a mile or a kilometre. Link distances are tenths
    // of this unit.
    double metresPerUnit;
    StopJoiner joiner;
    std::unique_ptr<DestinationOnlySearch> destinationOnly;
};

// Reads the layout at once through Refresh, but leaves the hierarchy to the first query that needs
// costs.
RouteQueries::RouteQueries(RouteingEngine& engine) : m_engine(engine) { Refresh(); }

// Takes a layout already built for the same network instead of reading it again. An engine that is
// not okay is refused before its components are touched, and a null layout or one of another
// network gives an invalid_argument.
RouteQueries::RouteQueries(RouteingEngine& engine, std::shared_ptr<const NetworkLayout> layout) : m_engine(engine) {
    if (!m_engine.IsOkay()) throw RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    const EngineComponents& components = m_engine.Components();
    // Same name, same counts: a network rebuilt between two opens under the
    // same name is another network.
    if (!layout || layout->DefinitionPath() != components.networkPath ||
        layout->Network().NodeCount() != components.network->NodeCount() ||
        layout->Network().LinkCount() != components.network->LinkCount()) {
        throw std::invalid_argument("the layout shared is not of the engine's network");
    }
    m_state = std::make_unique<State>(components, std::move(layout));
}

// Takes both shared parts. Both are checked before any state is made, and UseHierarchy runs last
// because it stores into the State and its warm-up already works out costs with it.
RouteQueries::RouteQueries(RouteingEngine& engine, std::shared_ptr<const NetworkLayout> layout,
                           std::shared_ptr<const QueryHierarchy> hierarchy)
    : m_engine(engine) {
    if (!m_engine.IsOkay()) throw RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    const EngineComponents& components = m_engine.Components();
    if (!layout || layout->DefinitionPath() != components.networkPath ||
        layout->Network().NodeCount() != components.network->NodeCount() ||
        layout->Network().LinkCount() != components.network->LinkCount()) {
        throw std::invalid_argument("the layout shared is not of the engine's network");
    }
    // Each worker's engine reads the network itself: the hierarchy of
    // another engine's copy of the same files fits it.
    if (!hierarchy || hierarchy->DefinitionPath() != components.networkPath ||
        hierarchy->Network().NodeCount() != components.network->NodeCount() ||
        hierarchy->Network().LinkCount() != components.network->LinkCount()) {
        throw std::invalid_argument("the hierarchy shared is not of the engine's network");
    }
    m_state = std::make_unique<State>(components, std::move(layout));
    UseHierarchy(std::move(hierarchy));
}

// Defined here because State is complete only in this source, and destroying the pointer to it
// needs the whole type.
RouteQueries::~RouteQueries() = default;

// Refreshes first, so that the hierarchy handed out belongs to the network the engine has open
// now, and opens it if no query has needed it yet.
std::shared_ptr<const QueryHierarchy> RouteQueries::Hierarchy() {
    Refresh();
    HierarchyInUse();
    return m_state->hierarchy;
}

// Opens the hierarchy on first use. Callers must have a State already, and the reference holds
// only until Refresh replaces that State.
const QueryHierarchy& RouteQueries::HierarchyInUse() {
    if (!m_state->hierarchy) UseHierarchy(HierarchyOf(m_engine));
    return *m_state->hierarchy;
}

void RouteQueries::UseHierarchy(std::shared_ptr<const QueryHierarchy> hierarchy) {
    // Stored before the warm-up, because WarmUp calls CostsFor, which calls HierarchyInUse: with
    // the pointer still null that would open a hierarchy and come back here again.
    m_state->hierarchy = std::move(hierarchy);
    // An unloaded hierarchy is kept all the same, so that it is not opened anew for each query.
    // CostsFor sees that it is not loaded and falls back to trees.
    if (!m_state->hierarchy->Loaded()) return;
    m_state->query = std::make_unique<HierarchyQuery>(m_state->hierarchy->Topology());
    WarmUp();
}

// Needs no RouteQueries object, so a caller can open the hierarchy once and pass it to several of
// them.
std::shared_ptr<const QueryHierarchy> RouteQueries::HierarchyOf(RouteingEngine& engine) {
    if (!engine.IsOkay()) throw RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    const EngineComponents& components = engine.Components();
    return QueryHierarchy::Open(components.network, components.networkPath);
}

// The costs made here are thrown away; what counts is that asking for them puts the weights under
// the keys "quickest" and "shortest". Link lengths are not asked for, so neither the matrix arrays
// nor the lengths along the shapes are made yet.
void RouteQueries::WarmUp() {
    // Quickest and shortest are what nearly every query asks for: made
    // with the hierarchy, not by the first request of each.
    for (const bool shortest : {false, true}) {
        QueryOptions query;
        query.shortest = shortest;
        const std::unique_ptr<RouteOptions> options = OptionsFor(query);
        CostsFor(*options, query, false);
    }
}

std::shared_ptr<const NetworkLayout> RouteQueries::Layout() {
    Refresh();
    return m_state->layout;
}

// A grid file that cannot be read is turned into the engine's own kind of error with the cause
// attached, so callers have one type to catch for it.
std::shared_ptr<const NetworkLayout> RouteQueries::LayoutOf(RouteingEngine& engine) {
    if (!engine.IsOkay()) throw RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    const EngineComponents& components = engine.Components();
    try {
        return std::make_shared<NetworkLayout>(components.network, components.networkPath);
    } catch (const LocalGrid::xGridFileError& error) {
        throw RouteingEngine::xRouteingEngineStr("Unable to read where the network lies", error.what());
    }
}

// Keeps the State while the engine's network path is the same, and otherwise replaces it whole, so
// that a hierarchy, lengths or search arrays of the old network cannot be used with the new one.
// The new State is built before the old one goes: if reading the layout throws, the old one stays.
// References into the State must not be held across a call.
void RouteQueries::Refresh() {
    if (!m_engine.IsOkay()) throw RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    const EngineComponents& components = m_engine.Components();
    if (m_state && m_state->layout->DefinitionPath() == components.networkPath) return;
    m_state = std::make_unique<State>(components, LayoutOf(m_engine));
}

// Starts from the tree's default options and applies what the query asks. Cost mode 0 counts
// distance and 1 counts time. A road name the database does not know ends the query as a bad
// request instead of being passed over.
std::unique_ptr<RouteOptions> RouteQueries::OptionsFor(const QueryOptions& query) const {
    EngineComponents& components = m_engine.Components();
    auto options = std::make_unique<RouteOptions>(components.treeBuild->DefaultOptions());
    options->costMode = query.shortest ? 0 : 1;
    for (const std::string& road : query.avoidRoads) {
        if (components.roads->FindByName(road) == 0) throw xQuery(Kind::BadRequest, "no road is called " + road);
        options->AvoidRoad(road);
    }
    // Runs once after the loop, when the names are complete, and before the options reach any
    // search.
    m_engine.ResolveAvoidedRoads(*options);
    return options;
}

// Chooses how costs are found. Without a loaded hierarchy, or for a route with its own closures or
// times, they come from trees; otherwise from the hierarchy, with kept weights for an unchanged
// query and fresh ones for a changed table or trip. For example, one closed link sends a route to
// the trees but a table to newly customized weights. The result borrows from the State, the tree
// and the options, so it must not outlive them or a Refresh.
std::unique_ptr<StopJoinCosts> RouteQueries::CostsFor(const RouteOptions& options, const QueryOptions& query,
                                                      bool linkMetres) {
    EngineComponents& components = m_engine.Components();
    const BuiltNetwork& network = *components.network;
    TreeBuild& tree = *components.treeBuild;
    // Lengths along the shapes are worked out at most once per State. The pointer taken from them
    // stays good because the optional is not assigned again once filled.
    if (linkMetres && !m_state->linkMetres) m_state->linkMetres = LinkShapeMetres(network, m_state->geometry);
    const std::vector<float>* metres = linkMetres ? &*m_state->linkMetres : nullptr;
    const QueryHierarchy& hierarchy = HierarchyInUse();
    // A query's own closures and changed times need weights customized for
    // it alone (about 0.1 s on half a million links): dearer than the few
    // trees of a route, cheaper than the trees of a matrix.
    const bool changed = !query.closedLinks.empty() || !query.changedTimes.empty();
    if (!hierarchy.Loaded() || (changed && !linkMetres)) {
        return std::make_unique<JoinCosts>(network, m_state->index, tree, options, m_state->metresPerUnit,
                                           m_state->destinationOnly.get(), metres);
    }
    const bool destinationOnly = m_state->destinationOnly != nullptr;
    // A worker that answers no table or trip takes no matrix arrays.
    if (linkMetres && !m_state->matrix) m_state->matrix = std::make_unique<MeasuredMatrix>(hierarchy.Topology());
    // Passed on as a function, so that the costs of the links need not be worked out when weights
    // for the key are already there.
    const auto linkCosts = [&] { return HierarchyJoinCosts::LinkCosts(network, tree, options, destinationOnly); };
    const bool kept = !changed;
    // A changed query gets an empty key and goes past the kept weights, since the key names only
    // the cost mode and the avoided roads and could not tell its closures apart.
    const std::string key = kept ? CostSetKey(query.shortest, query.avoidRoads) : std::string();
    std::shared_ptr<const HierarchyWeights> weights =
        kept ? hierarchy.Weights(key, linkCosts)
             : std::make_shared<const HierarchyWeights>(hierarchy.Topology(), linkCosts());
    // A matrix's measures follow the weights: kept with them, or made for
    // this query alone.
    const double metresPerUnit = m_state->metresPerUnit;
    // Deferred, so that a route that never asks for measures does not pay for them. It holds its
    // own copy of the weights pointer, which is why the move into the result below does not empty
    // it. The hierarchy, network and tree are held by reference and must still be there when it is
    // called.
    HierarchyJoinCosts::MeasuresSource measures = [&hierarchy, key, weights, &network, &tree, metresPerUnit, metres] {
        return hierarchy.Measures(
            key, weights, [&] { return HierarchyJoinCosts::LinkMeasures(network, tree, metresPerUnit, metres); });
    };
    // The query object exists here because the unloaded case has already returned. The matrix
    // pointer may be null, when no table or trip has asked yet.
    return std::make_unique<HierarchyJoinCosts>(network, m_state->index, tree, options, metresPerUnit, hierarchy,
                                                std::move(weights), *m_state->query, destinationOnly, metres,
                                                m_state->matrix.get(), std::move(measures));
}

// On a kilometre network 25 tenths are 25 * 1000 / 10 = 2500 metres.
double RouteQueries::Metres(std::uint32_t tenths) const { return tenths * m_state->metresPerUnit / 10.0; }

// Joins the point with an empty set of link changes, so no query's closures play a part. The road
// name stays empty when the link has road number 0 or the database has no entry for it.
SnappedPoint RouteQueries::Nearest(LatLon point, double limitMetres) {
    Refresh();
    const StopJoin join = m_state->joiner.Join(QueryStop::At(point), limitMetres, LinkChanges());
    const LinkPoint& at = *join.snapped;
    SnappedPoint snapped{point, at.position, at.metres, at.link, at.fraction, {}, join.mainPart};
    RoadEntry entry;
    const std::uint16_t road = m_engine.Components().network->Link(at.link).road;
    if (road != 0 && m_engine.Components().roads->GetEntry(road, entry)) snapped.road = entry.Name();
    return snapped;
}

// Gives one join per stop in the order given. The changes go to the joiner too, so that joining
// sees the same closures and times as the search that follows.
std::vector<StopJoin> RouteQueries::Join(const std::vector<QueryStop>& stops, const QueryOptions& options,
                                         const LinkChanges& changes) const {
    std::vector<StopJoin> joins;
    joins.reserve(stops.size());
    for (const QueryStop& stop : stops) joins.push_back(m_state->joiner.Join(stop, options.snapLimitMetres, changes));
    return joins;
}

// Visits the stops in the order given. The number of stops is checked before any work on the
// network, and n stops make n - 1 sections, hence the limit of one more than the route can hold.
RouteAnswer RouteQueries::Route(const std::vector<QueryStop>& stops, const QueryOptions& query) {
    if (stops.size() < 2) throw xQuery(Kind::BadRequest, "a route needs at least two stops");
    if (stops.size() > tarvo::Route::kMaxSections + 1) throw xQuery(Kind::BadRequest, "a route has too many stops");
    Refresh();
    const std::unique_ptr<RouteOptions> options = OptionsFor(query);
    const LinkChanges changes = CheckLinkChanges(*m_engine.Components().network, query);
    // The tree holds a pointer to the changes, so they are declared first: the scope ends before
    // they are destroyed, also when an exception leaves the function.
    const TreeBuild::ScopedLinkChanges inForce(*m_engine.Components().treeBuild, &changes);
    const std::vector<StopJoin> joins = Join(stops, query, changes);
    std::vector<std::size_t> order(stops.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return RouteThrough(joins, order, *options, query, changes);
}

// Keeps the first stop as the start and the last as the end and lets the order of those between be
// chosen. With two stops there is nothing to choose and no matrix is made.
RouteAnswer RouteQueries::Trip(const std::vector<QueryStop>& stops, const QueryOptions& query) {
    if (stops.size() < 2) throw xQuery(Kind::BadRequest, "a trip needs at least two stops");
    if (stops.size() > kMaxVisitPlaces) {
        throw xQuery(Kind::BadRequest, "a trip visits at most " + std::to_string(kMaxVisitPlaces) + " stops");
    }
    Refresh();
    const std::unique_ptr<RouteOptions> options = OptionsFor(query);
    const LinkChanges changes = CheckLinkChanges(*m_engine.Components().network, query);
    const TreeBuild::ScopedLinkChanges inForce(*m_engine.Components().treeBuild, &changes);
    const std::vector<StopJoin> joins = Join(stops, query, changes);
    std::vector<std::size_t> order(stops.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (stops.size() >= 3) {
        // The visiting order's places: 0 the start, 1 the end, then the vias.
        std::vector<std::size_t> stopOf{0, stops.size() - 1};
        // For four stops this gives 0, 3, 1, 2: place 1 of the matrix is stop 3, and places 2 and
        // 3 are stops 1 and 2.
        for (std::size_t i = 1; i + 1 < stops.size(); ++i) stopOf.push_back(i);
        std::vector<const StopJoin*> all;
        for (const std::size_t stop : stopOf) all.push_back(&joins[stop]);
        const std::unique_ptr<StopJoinCosts> costs = CostsFor(*options, query, true);
        CostMatrix matrix{};
        // Unreachable pairs cost more than any order of reachable ones.
        constexpr std::uint32_t kUnreachable = 100'000'000;
        const std::vector<std::vector<std::optional<JoinPair>>> rows = costs->Matrix(all, all);
        for (std::size_t r = 0; r < all.size(); ++r) {
            for (std::size_t c = 0; c < all.size(); ++c) {
                // The cost is in distance or time as the query asks, in line with the options the
                // matrix was searched with. The diagonal is set to 0 without looking at the pair
                // found there.
                matrix[r][c] = r == c ? 0 : rows[r][c] ? rows[r][c]->Cost(query.shortest) : kUnreachable;
            }
        }
        const std::vector<std::uint16_t> places = FindVisitOrder(matrix, all.size());
        // Turns places back into stop numbers. With the four stops above, places 0, 3, 2, 1 become
        // stops 0, 2, 1, 3.
        for (std::size_t i = 0; i < places.size(); ++i) order[i] = stopOf[places[i]];
    }
    // Copied, not moved, because the pairs of the matrix may point into the original joins.
    // RouteThrough finds its own pairs on the copies.
    std::vector<StopJoin> ordered;
    for (const std::size_t stop : order) ordered.push_back(joins[stop]);
    return RouteThrough(std::move(ordered), order, *options, query, changes);
}

// Finds the way between neighbouring stops, then describes it as legs and, if asked, directions.
// The joins are taken by value because some may be replaced on the way. The order holds the
// caller's stop numbers and serves the answer and the error texts, not the search.
RouteAnswer RouteQueries::RouteThrough(std::vector<StopJoin> joins, const std::vector<std::size_t>& order,
                                       const RouteOptions& options, const QueryOptions& query,
                                       const LinkChanges& changes) {
    const double snapLimitMetres = query.snapLimitMetres;
    // The engine's own calculation skips a section whose places share a
    // node, and has no route when that leaves none; so a route that never
    // leaves the spot where its stops meet the network is none either.
    const bool leavesTheSpot = std::adjacent_find(joins.begin(), joins.end(), [](const StopJoin& a, const StopJoin& b) {
                                   return a.join != b.join;
                               }) != joins.end();
    // The test compares neighbours only, which is enough: if no two neighbours differ, all the
    // stops meet at one spot. A way out and back, as A, B, A, passes.
    if (!leavesTheSpot) {
        throw xQuery(Kind::NoRoute, joins.size() == 2
                                        ? "no route is possible between stops 1 and 2: both meet the network at the "
                                          "same spot"
                                        : "no route is possible: every stop meets the network at the same spot");
    }
    EngineComponents& components = m_engine.Components();
    // Asked for without link lengths, which keeps a route with closures on trees and spares it the
    // matrix arrays.
    const std::unique_ptr<StopJoinCosts> costs = CostsFor(options, query, false);
    std::vector<JoinPair> pairs;
    // The step is taken inside the body, since a pair that fails either starts the loop over or
    // ends the query.
    for (std::size_t i = 0; i + 1 < joins.size();) {
        std::optional<JoinPair> pair = costs->Between(joins[i], joins[i + 1]);
        if (pair) {
            pairs.push_back(std::move(*pair));
            ++i;
            continue;
        }
        // A point on a small piece of the network that leads nowhere it must
        // go joins the main part's nearest road instead, and the pairs
        // (which point into the joins) are found again.
        bool rejoined = false;
        // Both ends are tried, as either may be the one on the small piece. An end already on the
        // main part is left alone, and one with no main road within the snap limit keeps its join.
        for (const std::size_t k : {i, i + 1}) {
            if (joins[k].mainPart) continue;
            std::optional<StopJoin> main =
                m_state->joiner.JoinMainPart(QueryStop::At(joins[k].asked), snapLimitMetres, changes);
            if (!main) continue;
            joins[k] = std::move(*main);
            rejoined = true;
        }
        // Stops are numbered from 1 as the caller gave them: a trip in order 0, 2, 1, 3 that fails
        // on its second leg names stops 3 and 2.
        if (!rejoined)
            throw xQuery(Kind::NoRoute, "no route is possible between stops " + std::to_string(order[i] + 1) + " and " +
                                            std::to_string(order[i + 1] + 1));
        // Pairs found earlier may point into a join just replaced, and the description reads
        // through those pointers, so even the legs already done are searched again.
        pairs.clear();
        i = 0;
    }

    // The joins must not change from here on, because the pairs given to the description point
    // into them.
    RouteDescription described(*components.network, m_state->geometry, m_state->index, components.textDatabase.get(),
                               joins, pairs, options, components.definition->Metric() == 0, changes);
    RouteAnswer answer;
    answer.order = order;
    for (const StopJoin& join : joins) answer.joins.push_back(join.join);
    // Moves the legs out of the description. The text route, pieces and point names stay behind
    // and are read further down, so the description must live on.
    answer.legs = described.TakeLegs();
    for (const RouteLeg& leg : answer.legs) {
        answer.distanceMetres += leg.distanceMetres;
        answer.durationSeconds += leg.durationSeconds;
        AppendCourse(answer.line, leg.line);
    }

    // Without directions the legs go back with no steps, and the text generator is not run at all.
    if (!query.directions) return answer;
    // An answer must not depend on which routes this engine described
    // before: callers such as the service hand requests to any engine.
    m_engine.Components().textGenerator->ForgetEarlierRuns();
    m_engine.MakeRouteText(described.TextRoute(), answer.directions);
    // Matches the text lines with the pieces measured on the shapes and splits them by leg, giving
    // one list of steps for each pair.
    std::vector<std::vector<RouteStep>> steps =
        StepsAlong(answer.directions, described.Pieces(), pairs.size(), described.PointNames());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        answer.legs[i].steps = std::move(steps[i]);
        const StopJoin& end = joins[i + 1];
        // A point arrives at its position, a place at the name of its first arrival candidate. A
        // place without candidates gets no arrival step.
        if (end.snapped) {
            AddArrival(answer.legs[i], PointName(end.join));
        } else if (!end.arrivals.empty()) {
            AddArrival(answer.legs[i], end.arrivals.front().place.name);
        }
    }
    return answer;
}

// Works out one row per source and one column per destination. A pair with no way between leaves
// an empty value in both tables and does not fail the query, unlike a route.
TableAnswer RouteQueries::Table(const std::vector<QueryStop>& sources, const std::vector<QueryStop>& destinations,
                                const QueryOptions& query) {
    if (sources.empty() || destinations.empty())
        throw xQuery(Kind::BadRequest, "a table needs sources and destinations");
    Refresh();
    const std::unique_ptr<RouteOptions> options = OptionsFor(query);
    const LinkChanges changes = CheckLinkChanges(*m_engine.Components().network, query);
    const TreeBuild::ScopedLinkChanges inForce(*m_engine.Components().treeBuild, &changes);
    const std::vector<StopJoin> from = Join(sources, query, changes);
    const std::vector<StopJoin> to = Join(destinations, query, changes);
    // Only pointers are handed to the matrix, and its pairs may point back into the joins, so
    // neither vector may grow or be reordered after this.
    std::vector<const StopJoin*> targets;
    for (const StopJoin& join : to) targets.push_back(&join);

    TableAnswer answer;
    for (const StopJoin& join : from) answer.sources.push_back(join.join);
    for (const StopJoin& join : to) answer.destinations.push_back(join.join);
    const std::unique_ptr<StopJoinCosts> costs = CostsFor(*options, query, true);
    // As in a route, a point on a small piece that leads nowhere it must go
    // joins the main part's nearest road instead.
    const auto onMainPart = [&](const std::vector<StopJoin>& joins) {
        std::vector<std::optional<StopJoin>> main(joins.size());
        for (std::size_t i = 0; i < joins.size(); ++i) {
            if (!joins[i].mainPart)
                main[i] = m_state->joiner.JoinMainPart(QueryStop::At(joins[i].asked), query.snapLimitMetres, changes);
        }
        return main;
    };
    // Done once per stop before the loops, so a stop that fails against many others is not joined
    // again for each of them.
    const std::vector<std::optional<StopJoin>> fromMain = onMainPart(from), toMain = onMainPart(to);
    std::vector<const StopJoin*> origins;
    for (const StopJoin& join : from) origins.push_back(&join);
    std::vector<std::vector<std::optional<JoinPair>>> rows = costs->Matrix(origins, targets);
    for (std::size_t s = 0; s < from.size(); ++s) {
        std::vector<std::optional<double>> durations, distances;
        std::vector<std::optional<JoinPair>>& row = rows[s];
        for (std::size_t d = 0; d < to.size(); ++d) {
            // Only a missing pair is tried again, and only if an end has a main-road join to
            // offer; the other end keeps the one it had. Pairs the matrix found are left as they
            // are, even when a stop lies on a small piece.
            if (!row[d] && (fromMain[s] || toMain[d]))
                row[d] = costs->Between(fromMain[s] ? *fromMain[s] : from[s], toMain[d] ? *toMain[d] : to[d]);
            const std::optional<JoinPair>& pair = row[d];
            durations.push_back(pair ? std::optional<double>(pair->time * kSecondsPerTenthOfMinute) : std::nullopt);
            distances.push_back(pair ? std::optional<double>(pair->metres) : std::nullopt);
        }
        answer.durationsSeconds.push_back(std::move(durations));
        answer.distancesMetres.push_back(std::move(distances));
    }
    return answer;
}

// Grows a tree from each way the start meets the network, up to the largest limit, and cuts the
// smaller bands out of the same costs. Limits are in metres or seconds according to byDistance.
IsochroneAnswer RouteQueries::Isochrone(const QueryStop& at, const std::vector<double>& limits, bool byDistance,
                                        const QueryOptions& query) {
    Refresh();
    if (limits.empty()) throw xQuery(Kind::BadRequest, "an isochrone needs a limit");
    std::vector<double> tenths;
    for (const double limit : limits) {
        // In the network's tenths, 600 seconds are 600 / 6 = 100, and 5000 metres on a kilometre
        // network are 5000 / 1000 * 10 = 50.
        const double t = byDistance ? limit / m_state->metresPerUnit * 10.0 : limit / kSecondsPerTenthOfMinute;
        // Written as a negated range so that a limit that is not a number, for which both
        // comparisons are false, is refused as well.
        if (!(t >= 1.0 && t <= kLargestTenths)) {
            throw xQuery(Kind::BadRequest, "an isochrone's limit must lie between " +
                                               std::to_string(byDistance ? Metres(1) : kSecondsPerTenthOfMinute) +
                                               " and " + std::to_string(byDistance ? Metres(65535) : 65535 * 6.0));
        }
        tenths.push_back(t);
    }
    // Sorts positions instead of the limits themselves, so that a band can still report the limit
    // in the caller's own figure. The bands come out from the smallest limit to the largest.
    std::vector<std::size_t> byLimit(limits.size());
    for (std::size_t i = 0; i < byLimit.size(); ++i) byLimit[i] = i;
    std::sort(byLimit.begin(), byLimit.end(), [&](std::size_t a, std::size_t b) { return tenths[a] < tenths[b]; });

    std::unique_ptr<RouteOptions> options = OptionsFor(query);
    // What is measured decides the cost mode, overriding the query's own choice of shortest or
    // quickest.
    options->costMode = byDistance ? 0 : 1;
    const LinkChanges changes = CheckLinkChanges(*m_engine.Components().network, query);
    const TreeBuild::ScopedLinkChanges inForce(*m_engine.Components().treeBuild, &changes);
    const StopJoin join = m_state->joiner.Join(at, query.snapLimitMetres, changes);
    const double largest = tenths[byLimit.back()];

    // The least cost at which each link is entered and left, over every way
    // the start meets the network (its access leg included).
    EngineComponents& components = m_engine.Components();
    TreeBuild& tree = *components.treeBuild;
    const BuiltNetwork& network = *components.network;
    const std::uint32_t linkCount = network.LinkCount();
    // Links are numbered from 1, so entry 0 goes unused. A value of -1 marks a link no tree has
    // reached, which 0 could not do because a link may be entered at cost 0.
    std::vector<double> entered(linkCount + 1, -1.0), left(linkCount + 1, -1.0);
    // From a point, destination-only roads are driven only where the way
    // from it starts or ends; a place reaches what the engine's tree does.
    DestinationOnlySearch* const phased = join.snapped ? m_state->destinationOnly.get() : nullptr;
    {
        // The link costs read below depend on the options in force, so the scope covers the loop
        // that reads the labels as well as the building.
        const TreeBuild::ScopedOptions inForce(tree, options.get());
        for (const JoinCandidate& departure : join.departures) {
            const Place& place = departure.place;
            // A point's tree grows after its partial link, whose cost its
            // labels hold; a place's access leg does not count, so that a
            // place reaches the nodes the engine's own isochrone lists.
            const auto limit = static_cast<std::uint32_t>(std::ceil(largest));
            bool built = false;
            if (phased != nullptr) {
                // Set anew before each build, so that the tree of every departure is grown under
                // the same limit.
                phased->SetLimit(limit);
                built = departure.link != 0 ? phased->BuildAfter(tree, departure.link, 1.0 - departure.fraction)
                                            : phased->Build(tree, place.node);
            } else {
                tree.SetPendingTarget(0);
                tree.SetPendingLimit(limit);
                built = departure.link != 0 ? tree.BuildAfter(departure.link, 1.0 - departure.fraction)
                                            : tree.Build(place.node);
            }
            // A departure that cannot be built adds nothing, and the others still count.
            if (!built) continue;
            for (std::uint32_t link = 1; link <= linkCount; ++link) {
                std::int32_t label = 0;
                if (phased != nullptr) {
                    const DestinationOnlySearch::State along = phased->Along(link);
                    if (along != 0) label = phased->Cost(along);
                } else {
                    label = tree.Label(link);
                }
                if (label <= 0) continue;
                const double out = label;
                // The label is the cost at the link's end, so taking off the link's own cost gives
                // the cost at its start. The ban mark is a flag within the cost value and must be
                // masked out first, or it would be subtracted as well.
                const double in = out - (tree.LinkCost(link) & ~TreeBuild::BAN_MARK);
                // Both values are replaced together, so they come from the same departure and
                // their difference remains the cost of the link.
                if (left[link] < 0.0 || out < left[link]) {
                    entered[link] = in;
                    left[link] = out;
                }
            }
        }
    }

    IsochroneAnswer answer;
    answer.origin = join.join;
    for (const std::size_t i : byLimit) {
        const double limit = tenths[i];
        IsochroneAnswer::Band band;
        band.limit = limits[i];
        // One flag per node, fresh for each band: several links may end at a node, but a band
        // lists it once, and a larger band lists the nodes of the smaller ones again.
        std::vector<bool> listed(network.NodeCount() + 1, false);
        // A point's own road is reached from the point: its ends count as
        // reached nodes, and the stretch towards them as reached road.
        if (join.snapped) {
            for (const JoinCandidate& departure : join.departures) {
                const Place& place = departure.place;
                const double cost = byDistance ? place.accessDistance : place.accessTime;
                // When the limit falls short of the junction only part of the stretch is drawn: a
                // cost of 8 tenths with a limit of 6 gives 0.75. The cost is then above a limit of
                // at least 1, so the division is never by zero.
                const double share = cost <= limit ? 1.0 : limit / cost;
                band.lines.push_back(LineStart(departure.access, share));
                if (cost <= limit && !listed[place.node]) {
                    listed[place.node] = true;
                    band.nodes.push_back(place.node);
                }
            }
        }
        for (std::uint32_t link = 1; link <= linkCount; ++link) {
            // Skips links that were not reached and those that begin beyond the limit.
            if (left[link] < 0.0 || entered[link] > limit) continue;
            if (left[link] <= limit) {
                const std::uint32_t to = network.Link(link).toNode;
                if (!listed[to]) {
                    listed[to] = true;
                    band.nodes.push_back(to);
                }
                band.lines.push_back(m_state->geometry.Shape(link));
            } else {
                // The link is entered within the limit and left beyond it, so the divisor is above
                // zero. Entered at 90 and left at 120 with a limit of 100, it is drawn for 10 /
                // 30, a third of its length from its start, and its end node is not listed.
                const double share = (limit - entered[link]) / (left[link] - entered[link]);
                band.lines.push_back(m_state->index.Stretch(link, 0.0, share));
            }
        }
        answer.bands.push_back(std::move(band));
    }
    return answer;
}

}  // namespace tarvo
