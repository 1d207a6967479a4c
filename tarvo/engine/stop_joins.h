#pragma once

#include <optional>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tarvo/network/link_index.h"

namespace tarvo {

class BuiltNetwork;
class NetworkGeometry;

/// One way a stop meets the network: a place at a node, with the course of
/// its access leg (from the stop to the node when leaving, from the node to
/// the stop when arriving).
struct JoinCandidate {
    Place place;
    std::vector<LatLon> access;
};

/// How a stop meets the network. A place meets it at its node. A point meets
/// it on the nearest link, and from there the driver can go towards either
/// end the road allows: each such end is a node with the partial link as an
/// access leg, so the engine's own rules for places off the network count
/// the partial link's distance and time.
struct StopJoin {
    std::vector<JoinCandidate> departures;
    std::vector<JoinCandidate> arrivals;
    LatLon join;                       ///< the snapped point, or the place's node
    std::optional<LinkPoint> snapped;  ///< for a point
};

/// Turns stops into the places the engine routes between.
class StopJoiner {
public:
    /// Borrows everything, which must outlive the joiner.
    StopJoiner(const BuiltNetwork& network, const NetworkGeometry& geometry, const LinkIndex& index)
        : m_network(network), m_geometry(geometry), m_index(index) {}

    /// @throws RouteQueries::xQuery(NoRoadNearby) for a point beyond the
    ///         limit; xQuery(BadRequest) for a place that is not on the
    ///         network.
    StopJoin Join(const QueryStop& stop, double snapLimitMetres) const;

private:
    StopJoin JoinPlace(const Place& place) const;
    StopJoin JoinPoint(LatLon point, double snapLimitMetres) const;
    /// The place for the part of a link between the point and one end.
    Place PartialLink(const LinkPoint& at, std::uint32_t link, std::uint32_t node, double share) const;

    const BuiltNetwork& m_network;
    const NetworkGeometry& m_geometry;
    const LinkIndex& m_index;
};

}  // namespace tarvo
