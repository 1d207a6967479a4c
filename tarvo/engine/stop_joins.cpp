#include "tarvo/engine/stop_joins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

namespace {

/// A share of a link's distance or time, in the same tenths, rounded.
std::uint16_t Share(std::uint16_t whole, double share) {
    return static_cast<std::uint16_t>(std::lround(static_cast<double>(whole) * std::clamp(share, 0.0, 1.0)));
}

/// A point's name in the directions: its position, as a reader would type
/// it back (longitude, latitude).
std::string PointName(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace

StopJoin StopJoiner::Join(const QueryStop& stop, double snapLimitMetres) const {
    return stop.place ? JoinPlace(*stop.place) : JoinPoint(stop.point, snapLimitMetres);
}

StopJoin StopJoiner::JoinPlace(const Place& place) const {
    if (!place.Usable() || place.node > m_network.NodeCount()) {
        throw RouteQueries::xQuery(RouteQueries::xQuery::Kind::BadRequest, place.name + " is not on the network");
    }
    const LatLon node = m_geometry.Position(place.node);
    StopJoin join;
    join.join = node;
    if (place.OffNetwork() && place.easting != 0 && place.northing != 0) {
        // The access leg is drawn straight: the network knows no more of it.
        const LatLon at = m_geometry.Grid().FromGrid({place.easting, place.northing});
        join.departures.push_back({place, {at, node}});
        join.arrivals.push_back({place, {node, at}});
    } else {
        join.departures.push_back({place, {node}});
        join.arrivals.push_back({place, {node}});
    }
    return join;
}

Place StopJoiner::PartialLink(const LinkPoint& at, std::uint32_t link, std::uint32_t node, double share) const {
    Place place;
    place.name = PointName(at.position);
    place.flags = Place::kOffNetwork;
    place.node = node;
    const GridPoint grid = m_geometry.Grid().ToGrid(at.position);
    place.easting = grid.easting;
    place.northing = grid.northing;
    place.accessDistance = Share(m_network.Link(link).distance, share);
    place.accessTime = Share(m_network.Link(link).time, share);
    return place;
}

StopJoin StopJoiner::JoinPoint(LatLon point, double snapLimitMetres) const {
    const std::optional<LinkPoint> at = m_index.Nearest(point, snapLimitMetres);
    if (!at) {
        char text[160];
        std::snprintf(text, sizeof text, "no road within %.0f m of %s", snapLimitMetres, PointName(point).c_str());
        throw RouteQueries::xQuery(RouteQueries::xQuery::Kind::NoRoadNearby, text);
    }
    StopJoin join;
    join.join = at->position;
    join.snapped = at;
    // Each link through the point runs from A to B; its other way, when the
    // road is two-way, from B (or a node of its own at B's place) to A over
    // the same course.
    for (const LinkPoint& on : m_index.SharingCourse(*at)) {
        const std::uint32_t link = on.link;
        const std::uint32_t a = m_network.FromNode(link);
        const std::uint32_t b = m_network.Link(link).toNode;
        const double f = on.fraction;
        join.departures.push_back({PartialLink(on, link, b, 1.0 - f), m_index.Stretch(link, f, 1.0)});
        join.arrivals.push_back({PartialLink(on, link, a, f), m_index.Stretch(link, 0.0, f)});
        if (const std::uint32_t reverse = m_index.OtherWay(link); reverse != 0) {
            join.departures.push_back(
                {PartialLink(on, reverse, m_network.Link(reverse).toNode, f), m_index.Stretch(link, f, 0.0)});
            join.arrivals.push_back(
                {PartialLink(on, reverse, m_network.FromNode(reverse), 1.0 - f), m_index.Stretch(link, 1.0, f)});
        }
    }
    return join;
}

}  // namespace tarvo
