#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/network/lat_lon.h"
#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routetext/route_text_result.h"

namespace tarvo {

class LinkChanges;
class NetworkLayout;
class QueryHierarchy;
class RouteOptions;
class StopJoinCosts;
struct StopJoin;

/// The point of the network nearest to a point on the map.
struct SnappedPoint {
    LatLon asked;            ///< the point given
    LatLon onRoad;           ///< the nearest point of a link
    double metres = 0.0;     ///< from the point given to the point on the road
    std::uint32_t link = 0;  ///< the link it lies on (for a two-way road, either of its two links)
    double fraction = 0.0;   ///< along that link, from its start node (0) to its end node (1)
    /// The road as the directions' road column shows it: its number, else
    /// its name, up to 8 characters (Windows-1252); empty for a road without.
    std::string road;
    /// Whether the road lies on the network's main part, from which it can be
    /// reached and to which it leads. A point joins a small piece (a road cut
    /// off at the extract's edge, a one-way trap) only when every road of
    /// the main part lies more than four times as far and more than 150 m
    /// away (or beyond the limit); routes from such a road seldom exist.
    bool mainPart = true;
};

/// A stop of a query: a place of the gazetteer, or a point on the map that
/// joins the network at the nearest road.
struct QueryStop {
    std::optional<Place> place;  ///< the place, when the stop is one
    LatLon point;                ///< the point, when the stop is not a place

    static QueryStop AtPlace(const Place& place) { return {place, {}}; }
    static QueryStop At(LatLon point) { return {std::nullopt, point}; }
};

/// A link whose time differs from the network's for one query.
struct LinkTime {
    std::uint32_t link = 0;  ///< a link record of the network
    double seconds = 0.0;    ///< the time to drive the whole link
};

/// What every query may choose.
struct QueryOptions {
    bool shortest = false;                ///< least distance instead of least time
    std::vector<std::string> avoidRoads;  ///< road names or numbers, as the network spells them
    double snapLimitMetres = 1000.0;      ///< a point farther than this from every road is refused
    /// Links that may not be driven in this query (a closed road: both its
    /// links), as `nearest` names them. A point joins the nearest road with
    /// a way open, and leaves and reaches it only along its open ways.
    std::vector<std::uint32_t> closedLinks{};
    /// Links whose time is another in this query (a slow stretch): their
    /// costs by time, the durations answered (routes, legs, steps, table
    /// cells) and a point's share of its link follow it; the directions
    /// table, the engine's own route text, counts the network's times. Of
    /// two times for one link, the later counts.
    std::vector<LinkTime> changedTimes{};
    /// Whether a route or trip carries the engine's directions table and
    /// the steps made from it (RouteAnswer::directions, RouteLeg::steps).
    /// A caller that words its own steps from the links and lines leaves
    /// them out: the directions table is a good part of a route's time.
    bool directions = true;
};

/// One manoeuvre of a route's directions and the stretch up to the next.
struct RouteStep {
    std::string instruction;  ///< the directions column (Windows-1252)
    std::string road;         ///< the road column (Windows-1252)
    /// Along the shapes of the links (and partial links) the step covers.
    double distanceMetres = 0.0;
    /// The leg's time, shared among its links by their times and a partial
    /// link's share of its link's by metres.
    double durationSeconds = 0.0;
    /// Where the manoeuvre is: the vertex of the junction where the step's
    /// first link begins, or the stop; the leg's end for the arrival.
    LatLon position;
};

/// The route from one stop to the next.
struct RouteLeg {
    double distanceMetres = 0.0;   ///< the length of its line
    double durationSeconds = 0.0;  ///< the engine's time, access legs included
    /// From the manoeuvre at the first stop (the road a point lies on) to
    /// "Arrive at" and the next stop's name (a point's longitude and
    /// latitude).
    std::vector<RouteStep> steps;
    std::vector<LatLon> line;  ///< along the roads, from stop to stop
    /// The links driven, in order: a point's partial link first and last,
    /// the whole links between.
    std::vector<std::uint32_t> links;
};

/// A route through stops. Distances are the length of the route's line
/// along the road shapes, partial links included; durations are the
/// engine's own totals (route sections and access legs) in seconds.
struct RouteAnswer {
    double distanceMetres = 0.0;
    double durationSeconds = 0.0;
    std::vector<RouteLeg> legs;
    std::vector<LatLon> line;  ///< the whole route along the roads
    /// Where each stop, in visiting order, meets the network: a point's
    /// snapped position, a place's node.
    std::vector<LatLon> joins;
    /// The stops in visiting order, as indexes into the stops given (the
    /// identity for a route; the order chosen for a trip).
    std::vector<std::size_t> order;
    /// The engine's directions table, as the route text operation writes
    /// it for the route described: the sections' links with, at a point on
    /// the map, the whole link it lies on (so that the first and last
    /// manoeuvres are told), from the junction before the point or to the
    /// junction after it. Its numbers count those whole links; the steps
    /// are measured on the shapes.
    RouteTextResult directions;
};

/// Least durations and distances from each source to each destination.
struct TableAnswer {
    std::vector<LatLon> sources;       ///< where each source meets the network
    std::vector<LatLon> destinations;  ///< where each destination meets the network
    /// [source][destination]; unset where the destination cannot be reached.
    std::vector<std::vector<std::optional<double>>> durationsSeconds;
    std::vector<std::vector<std::optional<double>>> distancesMetres;
};

/// The part of the network reached within each limit.
struct IsochroneAnswer {
    struct Band {
        double limit = 0.0;                      ///< seconds, or metres for a distance isochrone
        std::vector<std::uint32_t> nodes;        ///< nodes reached, as the engine lists them
        std::vector<std::vector<LatLon>> lines;  ///< reached links, partly reached ones cut at the limit
    };
    LatLon origin;            ///< where the start meets the network
    std::vector<Band> bands;  ///< one per limit, smallest limit first
};

/// The operations of an open engine for callers that start from points on
/// the map and want answers as numbers and shapes: the command line and the
/// HTTP service. The engine's own operations and exceptions do the work.
/// Not for use by two threads at once (nor is the engine).
class TARVO_API RouteQueries {
public:
    /// Why a query gives no answer.
    class TARVO_API xQuery : public RouteingEngine::xRouteingEngine {
    public:
        enum class Kind { NoRoadNearby, NoRoute, BadRequest };
        xQuery(Kind kind, const std::string& text) : xRouteingEngine(text), m_kind(kind) {}
        Kind GetKind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    /// Borrows the engine, which must stay open on the same network while
    /// the queries live; reads where the network lies.
    /// @throws RouteingEngine::xRouteingEngine when the engine is not in
    ///         working order or the network's grid file cannot be read.
    explicit RouteQueries(RouteingEngine& engine);
    /// The same, reading the layout other queries on the engine's network
    /// read (see Layout) instead of making one: queries on several engines
    /// of one network, each engine on a thread of its own, may share one
    /// layout, which nothing changes. Should the engine open another
    /// network, the queries make a layout of their own for it.
    /// @throws RouteingEngine::xRouteingEngine when the engine is not in
    ///         working order.
    /// @throws std::invalid_argument when the layout is null or of another
    ///         network.
    RouteQueries(RouteingEngine& engine, std::shared_ptr<const NetworkLayout> layout);
    /// The same, answering from the hierarchy other queries on the engine's
    /// network answer from (see Hierarchy) instead of reading its file: one
    /// hierarchy, and one set of customized weights per cost set, for every
    /// worker of a process.
    /// @throws std::invalid_argument as above, or when the hierarchy is null
    ///         or of another network.
    RouteQueries(RouteingEngine& engine, std::shared_ptr<const NetworkLayout> layout,
                 std::shared_ptr<const QueryHierarchy> hierarchy);
    ~RouteQueries();
    RouteQueries(const RouteQueries&) = delete;
    RouteQueries& operator=(const RouteQueries&) = delete;

    /// @throws xQuery(NoRoadNearby) beyond the limit.
    SnappedPoint Nearest(LatLon point, double limitMetres);
    /// The route through the stops in the order given (at least two). A
    /// route whose stops all meet the network at one spot (a place to
    /// itself, two places on one node, two points that snap to the same
    /// point) is no route, as the engine's own calculation has it.
    /// Every query below takes the options' closed links and changed times
    /// for itself alone: the engine answers the next query as before.
    /// @throws xQuery: NoRoadNearby, NoRoute, BadRequest for too few stops
    ///         or for closed links and times that are no links of the
    ///         network or no times (CheckLinkChanges).
    RouteAnswer Route(const std::vector<QueryStop>& stops, const QueryOptions& options);
    /// The route from the first stop to the last over the others in a cheap
    /// visiting order; NoRoute as Route when it never leaves one spot.
    RouteAnswer Trip(const std::vector<QueryStop>& stops, const QueryOptions& options);
    TableAnswer Table(const std::vector<QueryStop>& sources, const std::vector<QueryStop>& destinations,
                      const QueryOptions& options);
    /// Limits in seconds, or in metres when byDistance. From a place, each
    /// band's nodes are those the engine's own isochrone lists, in its
    /// order; from a point, the partial link to each end of its road counts,
    /// and a destination-only road is driven only where the way from the
    /// point starts or ends.
    IsochroneAnswer Isochrone(const QueryStop& at, const std::vector<double>& limits, bool byDistance,
                              const QueryOptions& options);

    /// What the queries read of the open network that never changes: its
    /// nodes and links, node positions, link shapes and the index of the
    /// links' courses (made with the queries); it stays usable after the
    /// queries and the engine are gone.
    /// @throws RouteingEngine::xRouteingEngine as the constructor does.
    std::shared_ptr<const NetworkLayout> Layout();
    /// A layout of the engine's open network for a caller without queries,
    /// such as a drawing: the nodes and links are the engine's, the index is
    /// made only when asked for.
    /// @throws RouteingEngine::xRouteingEngine as the constructor does.
    static std::shared_ptr<const NetworkLayout> LayoutOf(RouteingEngine& engine);
    /// The hierarchy routes, trips and tables are answered from, read from
    /// its file beside the network when first needed; when it
    /// could not be used (QueryHierarchy::Note says why) they grow the
    /// engine's trees, which give the same least costs. Isochrones always
    /// grow trees.
    /// @throws RouteingEngine::xRouteingEngine as the constructor does.
    std::shared_ptr<const QueryHierarchy> Hierarchy();
    /// The hierarchy of the engine's open network, for a caller without
    /// queries (tarvo info).
    /// @throws RouteingEngine::xRouteingEngine when the engine is not in
    ///         working order.
    static std::shared_ptr<const QueryHierarchy> HierarchyOf(RouteingEngine& engine);

private:
    struct State;
    /// Makes the state anew when the engine has opened another network.
    void Refresh();
    /// The hierarchy, read from its file beside the network the first time
    /// a route, trip or table (or Hierarchy) asks: a command that only snaps
    /// points or grows an isochrone never reads it.
    const QueryHierarchy& HierarchyInUse();
    /// Takes the hierarchy, with this worker's search arrays over it.
    void UseHierarchy(std::shared_ptr<const QueryHierarchy> hierarchy);
    /// Customizes the hierarchy's quickest and shortest cost sets, if they
    /// are not yet.
    void WarmUp();
    std::unique_ptr<RouteOptions> OptionsFor(const QueryOptions& query) const;
    std::vector<StopJoin> Join(const std::vector<QueryStop>& stops, const QueryOptions& options,
                               const LinkChanges& changes) const;
    /// The join costs under the options: from the hierarchy when there is
    /// one, else from the engine's trees. `linkMetres` for matrices:
    /// distances along the link shapes, which the hierarchy's measures of
    /// a cost set, once made, keep. A route (not a matrix) with the
    /// query's own closures or changed times takes the trees.
    std::unique_ptr<StopJoinCosts> CostsFor(const RouteOptions& options, const QueryOptions& query, bool linkMetres);
    RouteAnswer RouteThrough(std::vector<StopJoin> joins, const std::vector<std::size_t>& order,
                             const RouteOptions& options, const QueryOptions& query, const LinkChanges& changes);
    double Metres(std::uint32_t tenths) const;

    RouteingEngine& m_engine;
    std::unique_ptr<State> m_state;
};

}  // namespace tarvo
