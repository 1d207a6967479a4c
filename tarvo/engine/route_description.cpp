#include "tarvo/engine/route_description.h"

#include <algorithm>
#include <memory>

#include "tarvo/network/built_network.h"
#include "tarvo/network/link_index.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_records.h"
#include "tarvo/routetext/link_text_codes.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/route_options.h"

namespace tarvo {

namespace {

constexpr double kSecondsPerTenthOfMinute = 6.0;
/// A point nearer than this to the junction it drives to (or from) stands
/// at the junction: no turn from (or onto) its link is told.
constexpr double kAtTheJunctionMetres = 1.0;

/// Node flag bit 8: a junction where the route text may add a link's
/// distance to the next link's line instead of writing a line of its own.
constexpr std::uint16_t kFoldingJunction = 0x0100;

bool SameLine(const std::vector<LatLon>& a, const std::vector<LatLon>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const LatLon& p, const LatLon& q) {
               return p.lat == q.lat && p.lon == q.lon;
           });
}

/// The link a point's departure drives from the point to its node (or, when
/// arriving, from its node to the point): a link whose course passes the
/// point, or the road's other way over it, that ends (or starts) at the
/// node. On a ring the ways round from several entries pass the point on
/// the same course: the shortest is the one from the entry nearest behind
/// the point, whose exits are counted as the driver meets them. 0 for a
/// place, or for a point at the junction.
std::uint32_t LinkOf(const BuiltNetwork& network, const LinkIndex& index, const StopJoin& join,
                     const JoinCandidate& candidate, bool departing) {
    if (!join.snapped || CourseMetres(candidate.access) < kAtTheJunctionMetres) return 0;
    std::uint32_t best = 0;
    bool bestSameStretch = false;
    for (const LinkPoint& on : index.SharingCourse(*join.snapped)) {
        const std::uint32_t ways[] = {on.link, index.OtherWay(on.link)};
        for (const std::uint32_t link : ways) {
            if (link == 0) continue;
            const bool forward = link == on.link;
            const std::uint32_t node = departing ? network.Link(link).toNode : network.FromNode(link);
            if (node != candidate.place.node) continue;
            // The stretch from the point towards the link's end, over the
            // course the link shares with its other way.
            const double toward = departing == forward ? 1.0 : 0.0;
            const std::vector<LatLon> stretch =
                departing ? index.Stretch(on.link, on.fraction, toward) : index.Stretch(on.link, toward, on.fraction);
            // Between the two ways of a loop from a node back to it, the
            // stretch tells the direction.
            const bool sameStretch = SameLine(stretch, candidate.access);
            const std::uint16_t distance = network.Link(link).distance;
            if (best == 0 || distance < network.Link(best).distance ||
                (distance == network.Link(best).distance && sameStretch && !bestSameStretch)) {
                best = link;
                bestSameStretch = sameStretch;
            }
        }
    }
    return best;
}

}  // namespace

RouteDescription::RouteDescription(const BuiltNetwork& network, const NetworkGeometry& geometry, const LinkIndex& index,
                                   TextDatabase* texts, const std::vector<StopJoin>& joins,
                                   const std::vector<JoinPair>& pairs, const RouteOptions& options, bool useMiles,
                                   const LinkChanges& changes)
    : m_network(network), m_geometry(geometry), m_texts(texts), m_changes(changes) {
    m_route.useMiles = useMiles ? 1 : 0;
    std::vector<std::uint32_t> firstLinks, lastLinks;
    std::vector<Place> starts;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const JoinPair& pair = pairs[i];
        const std::uint32_t first = LinkOf(network, index, joins[i], *pair.from, true);
        const std::uint32_t last = LinkOf(network, index, joins[i + 1], *pair.to, false);
        firstLinks.push_back(first);
        lastLinks.push_back(last);
        starts.push_back(TextPlace(joins[i], *pair.from, first != 0 ? network.FromNode(first) : pair.from->place.node));
        // Two points on one link, joined along it, share their link.
        std::uint32_t endNode = pair.to->place.node;
        if (last != 0) {
            endNode = network.Link(last).toNode;
        } else if (first != 0 && pair.links.empty()) {
            endNode = network.Link(first).toNode;
        }
        const Place end = TextPlace(joins[i + 1], *pair.to, endNode);
        if (i == 0) m_route.SetStart(starts.front());
        m_route.AddSection(end);
    }
    // A stop in the middle is left towards whichever end of its road is
    // cheaper, which need not be the end it was reached from.
    for (std::size_t i = 1; i < pairs.size(); ++i) m_route.GetSection(i).SetStartPlace(starts[i]);
    m_route.AttachOptions(std::make_unique<RouteOptions>(options));

    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const JoinPair& pair = pairs[i];
        RouteSection& section = m_route.GetSection(i);
        section.ClearPath();
        RouteLeg leg;
        leg.durationSeconds = pair.time * kSecondsPerTenthOfMinute;
        const std::size_t firstPiece = m_pieces.size();
        std::vector<std::uint32_t> path = pair.links;
        if (firstLinks[i] != 0) {
            path.insert(path.begin(), firstLinks[i]);
            AddPartialLink(i, firstLinks[i], pair.from->access);
        } else if (!joins[i].snapped && pair.from->access.size() >= 2) {
            AddPiece(i, 0, pair.from->place.accessDistance, pair.from->access,
                     pair.from->place.accessTime * kSecondsPerTenthOfMinute);
        }
        AppendCourse(leg.line, pair.from->access);
        for (const std::uint32_t link : pair.links) {
            m_course.clear();
            m_geometry.AppendShape(link, m_course);
            const LinkRecord& record = network.Link(link);
            AddPiece(i, link, record.distance, m_course, changes.TimeOf(link, record.time) * kSecondsPerTenthOfMinute);
            AppendCourse(leg.line, m_course);
        }
        if (lastLinks[i] != 0) {
            path.push_back(lastLinks[i]);
            AddPartialLink(i, lastLinks[i], pair.to->access);
        } else if (!joins[i + 1].snapped && pair.to->access.size() >= 2) {
            AddPiece(i, 0, pair.to->place.accessDistance, pair.to->access,
                     pair.to->place.accessTime * kSecondsPerTenthOfMinute);
        }
        AppendCourse(leg.line, pair.to->access);
        for (const std::uint32_t link : path) {
            const LinkRecord& record = network.Link(link);
            section.AddLink(link, record.distance, changes.TimeOf(link, record.time));
        }
        for (std::size_t k = firstPiece; k + 1 < m_pieces.size(); ++k) {
            m_pieces[k].folds = Folds(m_pieceLinks[k], m_pieceLinks[k + 1]);
        }
        // The leg's time is the engine's; its pieces share it along the shape.
        double seconds = 0.0;
        for (std::size_t k = firstPiece; k < m_pieces.size(); ++k) seconds += m_pieces[k].seconds;
        for (std::size_t k = firstPiece; k < m_pieces.size(); ++k) {
            m_pieces[k].seconds = seconds > 0.0 ? m_pieces[k].seconds * leg.durationSeconds / seconds : 0.0;
        }
        leg.distanceMetres = CourseMetres(leg.line);
        // The links driven: a point's partial link first and last (once for
        // two points on one link), the whole links between.
        if (pair.from->link != 0) leg.links.push_back(pair.from->link);
        leg.links.insert(leg.links.end(), pair.links.begin(), pair.links.end());
        const bool alongOneLink = pair.links.empty() && pair.to->link == pair.from->link;
        if (pair.to->link != 0 && !alongOneLink) leg.links.push_back(pair.to->link);
        m_legs.push_back(std::move(leg));
    }
}

Place RouteDescription::TextPlace(const StopJoin& join, const JoinCandidate& candidate, std::uint32_t node) {
    if (!join.snapped) return candidate.place;
    Place place;
    // A route's places must have a name; a point's is its position.
    place.name = candidate.place.name.empty() ? PointName(join.join) : candidate.place.name;
    place.node = node;
    m_pointNames.push_back(place.name);
    return place;
}

void RouteDescription::AddPiece(std::size_t leg, std::uint32_t link, std::uint32_t tenths,
                                const std::vector<LatLon>& shape, double seconds) {
    RoutePiece piece;
    piece.tenths = tenths;
    piece.metres = CourseMetres(shape);
    piece.seconds = seconds;
    if (!shape.empty()) piece.start = shape.front();
    piece.leg = leg;
    m_pieces.push_back(piece);
    m_pieceLinks.push_back(link);
}

void RouteDescription::AddPartialLink(std::size_t leg, std::uint32_t link, const std::vector<LatLon>& access) {
    const LinkRecord& record = m_network.Link(link);
    m_course.clear();
    m_geometry.AppendShape(link, m_course);
    const double whole = CourseMetres(m_course);
    const double share = whole > 0.0 ? std::min(1.0, CourseMetres(access) / whole) : 0.0;
    AddPiece(leg, link, record.distance, access,
             m_changes.TimeOf(link, record.time) * kSecondsPerTenthOfMinute * share);
}

bool RouteDescription::Folds(std::uint32_t link, std::uint32_t next) const {
    if (link == 0 || next == 0 || m_texts == nullptr) return false;
    if ((m_network.Node(m_network.Link(link).toNode).nodeFlags & kFoldingJunction) == 0) return false;
    std::uint32_t selectorA = kNoTag, selectorB = kNoTag, nextA = kNoTag, nextB = kNoTag;
    try {
        m_texts->readSelectors(link, selectorA, selectorB);
        m_texts->readSelectors(next, nextA, nextB);
    } catch (const TextDatabase::xLink&) {
        return false;
    } catch (const TextDatabase::xTextDBMsg&) {
        return false;
    }
    return selectorA != kNoTag && nextB == selectorA;
}

}  // namespace tarvo
