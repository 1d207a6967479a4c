#pragma once

#include <optional>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tarvo/network/link_index.h"

namespace tarvo {

class BuiltNetwork;
class LinkChanges;
class NetworkGeometry;
class RoadPieces;

/// One way a stop meets the network: a place at a node, with the course of
/// its access leg (from the stop to the node when leaving, from the node to
/// the stop when arriving). A point's access leg is part of a link: the
/// driver leaves the point along it to its far end (the place's node), or
/// arrives at the point along it from its start (the place's node), so
/// the turn rules at that node apply to the link as to any other.
struct JoinCandidate {
    Place place;
    std::vector<LatLon> access;
    std::uint32_t link = 0;  ///< the link the access leg lies on; 0 for a place's own leg
    double fraction = 0.0;   ///< where the point lies along that link, from its start (0) to its end (1)
    /// The access leg's length in metres: along its course for a point (the
    /// place's tenths are rounded), the place's own tenths for a place.
    double metres = 0.0;
};

/// How a stop meets the network. A place meets it at its node. A point meets
/// it on the nearest link, and from there the driver can go towards either
/// end the road allows: each such end is a node with the partial link as an
/// access leg, so the engine's own rules for places off the network count
/// the partial link's distance and time.
struct StopJoin {
    std::vector<JoinCandidate> departures;
    std::vector<JoinCandidate> arrivals;
    LatLon asked;                      ///< the point given, for a point
    LatLon join;                       ///< the snapped point, or the place's node
    std::optional<LinkPoint> snapped;  ///< for a point
    /// For a point: whether its road belongs to the main part of the network
    /// (see RoadPieces); false when it joined a small piece because every
    /// road of the main part lies much farther away.
    bool mainPart = true;
};

/// The length of a course in metres.
double CourseMetres(const std::vector<LatLon>& course);

/// A share of a link's distance or time, in the same tenths: rounded, but
/// at least one tenth for any part of a link.
std::uint16_t ShareOfLink(std::uint16_t whole, double share);

/// Turns stops into the places the engine routes between. A point joins the
/// nearest road, unless that road lies on a small piece of the network
/// (RoadPieces) and a road of the main part lies within four times its
/// distance or within 150 m (and within the snap limit): a point then
/// joins a small piece only when it is much nearer to it than to any road
/// that leads anywhere, and a route that finds no way from or to the piece
/// tries the main part's nearest road within the limit instead.
class StopJoiner {
public:
    /// Borrows everything, which must outlive the joiner.
    StopJoiner(const BuiltNetwork& network, const NetworkGeometry& geometry, const LinkIndex& index,
               const RoadPieces& pieces, double metresPerUnit)
        : m_network(network), m_geometry(geometry), m_index(index), m_pieces(pieces), m_metresPerUnit(metresPerUnit) {}

    /// Under the query's changes: a point joins only a road one of whose
    /// ways is open, leaves and reaches it only along its open ways, and an
    /// access leg's time is its share of the link's time in the query.
    /// @throws RouteQueries::xQuery(NoRoadNearby) for a point beyond the
    ///         limit; xQuery(BadRequest) for a place that is not on the
    ///         network.
    StopJoin Join(const QueryStop& stop, double snapLimitMetres, const LinkChanges& changes) const;
    /// A point joined to the nearest open road of the main part within the
    /// limit, for when the small piece it joined leads nowhere it must go;
    /// nothing for a place or when no such road is within the limit.
    std::optional<StopJoin> JoinMainPart(const QueryStop& stop, double snapLimitMetres,
                                         const LinkChanges& changes) const;

private:
    StopJoin JoinPlace(const Place& place) const;
    StopJoin JoinPoint(LatLon point, double snapLimitMetres, const LinkChanges& changes) const;
    /// The road the point joins: the nearest, unless it lies on a small
    /// piece of the network and a road of the main part is not much farther.
    std::optional<LinkPoint> Snap(LatLon point, double snapLimitMetres, bool& mainPart,
                                  const LinkChanges& changes) const;
    /// Whether a road (an indexed link and its other way) is of the main part.
    bool OnMainPart(std::uint32_t link) const;
    /// Whether a road (an indexed link and its other way) may be driven one
    /// way at least under the changes.
    bool Open(std::uint32_t link, const LinkChanges& changes) const;
    /// The join of a point at a point of a road.
    StopJoin JoinAt(const LinkPoint& at, bool mainPart, const LinkChanges& changes) const;
    /// The candidate for the part of a link between the point and one end:
    /// a place at that end whose access leg is that part.
    JoinCandidate PartialLink(const LinkPoint& at, std::uint32_t link, std::uint32_t node, double share,
                              std::vector<LatLon> course, double fraction, const LinkChanges& changes) const;

    const BuiltNetwork& m_network;
    const NetworkGeometry& m_geometry;
    const LinkIndex& m_index;
    const RoadPieces& m_pieces;
    double m_metresPerUnit;
};

}  // namespace tarvo
