#include "tarvo/engine/stop_joins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_records.h"
#include "tarvo/network/road_pieces.h"
#include "tarvo/routing/link_changes.h"

namespace tarvo {

namespace {

/// A point this near a node (metres) stands at the node.
constexpr double kAtNode = 0.5;
/// A small piece of the network is joined only when every road of the main
/// part lies more than this many times as far as the piece...
constexpr double kSmallPieceFactor = 4.0;
/// ... and more than this far (metres).
constexpr double kSmallPieceMetres = 150.0;

}  // namespace

double CourseMetres(const std::vector<LatLon>& course) {
    // Each point's latitude cosine taken once, as MeasuredLine measures a line.
    double metres = 0.0;
    double cosLatBefore = course.empty() ? 0.0 : LocalGrid::CosLatitude(course.front());
    for (std::size_t i = 1; i < course.size(); ++i) {
        const double cosLat = LocalGrid::CosLatitude(course[i]);
        metres += LocalGrid::Distance(course[i - 1], course[i], cosLatBefore, cosLat);
        cosLatBefore = cosLat;
    }
    return metres;
}

std::uint16_t ShareOfLink(std::uint16_t whole, double share) {
    const double part = static_cast<double>(whole) * std::clamp(share, 0.0, 1.0);
    // A part of a road is never free: a route over it, however short, has a
    // distance and a time (two points beside one junction are a route).
    if (whole == 0 || share <= 0.0) return 0;
    return static_cast<std::uint16_t>(std::max(1L, std::lround(part)));
}

namespace {

/// A point's name in the directions: its position, as a reader would type
/// it back (longitude, latitude).
std::string PointName(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace

StopJoin StopJoiner::Join(const QueryStop& stop, double snapLimitMetres, const LinkChanges& changes) const {
    return stop.place ? JoinPlace(*stop.place) : JoinPoint(stop.point, snapLimitMetres, changes);
}

StopJoin StopJoiner::JoinPlace(const Place& place) const {
    if (!place.Usable() || place.node > m_network.NodeCount()) {
        throw RouteQueries::xQuery(RouteQueries::xQuery::Kind::BadRequest, place.name + " is not on the network");
    }
    const LatLon node = m_geometry.Position(place.node);
    StopJoin join;
    join.join = node;
    const double metres = place.OffNetwork() ? place.accessDistance * m_metresPerUnit / 10.0 : 0.0;
    if (place.OffNetwork() && place.easting != 0 && place.northing != 0) {
        // The access leg is drawn straight: the network knows no more of it.
        const LatLon at = m_geometry.Grid().FromGrid({place.easting, place.northing});
        join.departures.push_back({place, {at, node}, 0, 0.0, metres});
        join.arrivals.push_back({place, {node, at}, 0, 0.0, metres});
    } else {
        join.departures.push_back({place, {node}, 0, 0.0, metres});
        join.arrivals.push_back({place, {node}, 0, 0.0, metres});
    }
    return join;
}

JoinCandidate StopJoiner::PartialLink(const LinkPoint& at, std::uint32_t link, std::uint32_t node, double share,
                                      std::vector<LatLon> course, double fraction, const LinkChanges& changes) const {
    Place place;
    place.name = PointName(at.position);
    place.flags = Place::kOffNetwork;
    place.node = node;
    const GridPoint grid = m_geometry.Grid().ToGrid(at.position);
    place.easting = grid.easting;
    place.northing = grid.northing;
    const LinkRecord& record = m_network.Link(link);
    place.accessDistance = ShareOfLink(record.distance, share);
    place.accessTime = ShareOfLink(changes.TimeOf(link, record.time), share);
    return {place, course, link, fraction, CourseMetres(course)};
}

bool StopJoiner::OnMainPart(std::uint32_t link) const {
    // A driver from the main part can drive the road, and from the road
    // drive on into it, in one of its directions at least.
    const std::uint32_t other = m_index.OtherWay(link);
    const bool reached = m_pieces.ReachedFromMainPart(link) || (other != 0 && m_pieces.ReachedFromMainPart(other));
    const bool leads = m_pieces.LeadsToMainPart(link) || (other != 0 && m_pieces.LeadsToMainPart(other));
    return reached && leads;
}

bool StopJoiner::Open(std::uint32_t link, const LinkChanges& changes) const {
    if (!changes.Closed(link)) return true;
    const std::uint32_t other = m_index.OtherWay(link);
    return other != 0 && !changes.Closed(other);
}

std::optional<LinkPoint> StopJoiner::Snap(LatLon point, double snapLimitMetres, bool& mainPart,
                                          const LinkChanges& changes) const {
    mainPart = true;
    const bool closures = !changes.ClosedLinks().empty();
    const std::optional<LinkPoint> nearest =
        closures ? m_index.Nearest(point, snapLimitMetres, [&](std::uint32_t link) { return Open(link, changes); })
                 : m_index.Nearest(point, snapLimitMetres);
    if (!nearest || OnMainPart(nearest->link)) return nearest;
    const double farEnough = std::max(kSmallPieceMetres, kSmallPieceFactor * nearest->metres);
    const std::optional<LinkPoint> main =
        m_index.Nearest(point, std::min(snapLimitMetres, farEnough),
                        [&](std::uint32_t link) { return OnMainPart(link) && (!closures || Open(link, changes)); });
    if (main) return main;
    mainPart = false;
    return nearest;
}

std::optional<StopJoin> StopJoiner::JoinMainPart(const QueryStop& stop, double snapLimitMetres,
                                                 const LinkChanges& changes) const {
    if (stop.place) return std::nullopt;
    const std::optional<LinkPoint> at = m_index.Nearest(
        stop.point, snapLimitMetres, [&](std::uint32_t link) { return OnMainPart(link) && Open(link, changes); });
    if (!at) return std::nullopt;
    StopJoin join = JoinAt(*at, true, changes);
    join.asked = stop.point;
    return join;
}

StopJoin StopJoiner::JoinPoint(LatLon point, double snapLimitMetres, const LinkChanges& changes) const {
    bool mainPart = true;
    const std::optional<LinkPoint> at = Snap(point, snapLimitMetres, mainPart, changes);
    if (!at) {
        char text[160];
        std::snprintf(text, sizeof text, "no road within %.0f m of %s", snapLimitMetres, PointName(point).c_str());
        throw RouteQueries::xQuery(RouteQueries::xQuery::Kind::NoRoadNearby, text);
    }
    StopJoin join = JoinAt(*at, mainPart, changes);
    join.asked = point;
    return join;
}

StopJoin StopJoiner::JoinAt(const LinkPoint& at, bool mainPart, const LinkChanges& changes) const {
    StopJoin join;
    join.join = at.position;
    join.snapped = at;
    join.mainPart = mainPart;
    // A point at a junction is a stop at that node: every road of it may
    // be taken, and arriving it counts however it is reached.
    for (const std::uint32_t node : {m_network.FromNode(at.link), m_network.Link(at.link).toNode}) {
        if (LocalGrid::Distance(m_geometry.Position(node), at.position) > kAtNode) continue;
        // Placed at the node itself: two points there are one place.
        const LatLon position = m_geometry.Position(node);
        Place place;
        place.name = PointName(at.position);
        place.flags = Place::kOffNetwork;
        place.node = node;
        const GridPoint grid = m_geometry.Grid().ToGrid(position);
        place.easting = grid.easting;
        place.northing = grid.northing;
        join.departures.push_back({place, {position}, 0, 0.0, 0.0});
        join.arrivals.push_back({place, {position}, 0, 0.0, 0.0});
        return join;
    }
    // Each link through the point runs from A to B; its other way, when the
    // road is two-way, from B (or a node of its own at B's place) to A over
    // the same course. The point is left along a link to its far end and
    // reached along a link from its start. A closed way is neither.
    for (const LinkPoint& on : m_index.SharingCourse(at)) {
        const std::uint32_t link = on.link;
        const std::uint32_t a = m_network.FromNode(link);
        const std::uint32_t b = m_network.Link(link).toNode;
        const double f = on.fraction;
        if (!changes.Closed(link)) {
            join.departures.push_back(PartialLink(on, link, b, 1.0 - f, m_index.Stretch(link, f, 1.0), f, changes));
            join.arrivals.push_back(PartialLink(on, link, a, f, m_index.Stretch(link, 0.0, f), f, changes));
        }
        if (const std::uint32_t reverse = m_index.OtherWay(link); reverse != 0 && !changes.Closed(reverse)) {
            const std::uint32_t to = m_network.Link(reverse).toNode;
            const std::uint32_t from = m_network.FromNode(reverse);
            join.departures.push_back(PartialLink(on, reverse, to, f, m_index.Stretch(link, f, 0.0), 1.0 - f, changes));
            join.arrivals.push_back(
                PartialLink(on, reverse, from, 1.0 - f, m_index.Stretch(link, 1.0, f), 1.0 - f, changes));
        }
    }
    return join;
}

}  // namespace tarvo
