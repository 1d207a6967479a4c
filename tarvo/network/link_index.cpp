#include "tarvo/network/link_index.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "tarvo/network/built_network.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using Flat = bg::model::d2::point_xy<double>;
using Segment = bg::model::segment<Flat>;
/// A segment of a course and where it lies: the link and the index of its
/// first shape point.
using Entry = std::pair<Segment, std::pair<std::uint32_t, std::uint32_t>>;

/// The grid's flat projection, unrounded: flat enough over a network's
/// extent that distances and nearest points agree with the sphere's to well
/// within the grid's own precision.
class Projection {
public:
    explicit Projection(const LocalGrid& grid) : m_grid(grid) {}

    Flat ToFlat(LatLon point) const {
        const LocalGrid::FlatPoint flat = m_grid.ToFlat(point);
        return {flat.east, flat.north};
    }
    LatLon FromFlat(const Flat& flat) const { return m_grid.FromFlat({flat.x(), flat.y()}); }

private:
    LocalGrid m_grid;
};

double Length(const Flat& a, const Flat& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

/// Where the point's nearest point on the segment lies, as a fraction of it.
double ProjectOnto(const Flat& point, const Flat& a, const Flat& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double squared = dx * dx + dy * dy;
    if (squared == 0.0) return 0.0;
    return std::clamp(((point.x() - a.x()) * dx + (point.y() - a.y()) * dy) / squared, 0.0, 1.0);
}

Flat Between(const Flat& a, const Flat& b, double t) {
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t};
}

/// The first link of each road: a two-way road's pair is indexed once (and
/// so is a pair of links whose road end was split, see PairSplitEnds).
bool IndexedLink(const BuiltNetwork& network, std::uint32_t from, std::uint32_t link) {
    if ((network.Link(link).flags & kReverseLinkExists) == 0) return true;
    const std::uint32_t reverse = network.ReverseLink(from, link);
    return reverse == 0 || link < reverse;
}

}  // namespace

struct LinkIndex::Tree {
    explicit Tree(const LocalGrid& grid) : projection(grid) {}

    /// A course in flat metres, with the distance along it at each point.
    struct FlatCourse {
        std::vector<Flat> points;
        std::vector<double> along;
    };

    FlatCourse Course(const NetworkGeometry& geometry, std::uint32_t link) const {
        FlatCourse course;
        for (const LatLon& point : geometry.Shape(link)) {
            const Flat flat = projection.ToFlat(point);
            course.along.push_back(course.points.empty() ? 0.0
                                                         : course.along.back() + Length(course.points.back(), flat));
            course.points.push_back(flat);
        }
        return course;
    }

    /// The point at a fraction of the course's length, and the index of the
    /// segment it lies on.
    std::pair<Flat, std::size_t> At(const FlatCourse& course, double fraction) const {
        const double total = course.along.back();
        const double wanted = std::clamp(fraction, 0.0, 1.0) * total;
        std::size_t segment = 0;
        while (segment + 2 < course.points.size() && course.along[segment + 1] < wanted) ++segment;
        const double length = course.along[segment + 1] - course.along[segment];
        const double t = length == 0.0 ? 0.0 : (wanted - course.along[segment]) / length;
        return {Between(course.points[segment], course.points[segment + 1], std::clamp(t, 0.0, 1.0)), segment};
    }

    /// The point of the entry's segment nearest to the flat point.
    LinkPoint PointOn(const NetworkGeometry& geometry, const Flat& flat, const Entry& entry) const;

    Projection projection;
    bgi::rtree<Entry, bgi::rstar<16>> rtree;
};

LinkIndex::LinkIndex(const NetworkGeometry& geometry)
    : m_geometry(geometry), m_tree(std::make_unique<Tree>(geometry.Grid())) {
    const BuiltNetwork& network = geometry.Network();
    PairSplitEnds(network);
    std::vector<Entry> entries;
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        if (it.ToNode() == 0 || !IndexedLink(network, it.FromNode(), it.LinkNumber())) continue;
        const auto twin = m_splitEndTwins.find(it.LinkNumber());
        if (twin != m_splitEndTwins.end() && twin->second < it.LinkNumber()) continue;
        const Tree::FlatCourse course = m_tree->Course(geometry, it.LinkNumber());
        for (std::uint32_t i = 0; i + 1 < course.points.size(); ++i) {
            entries.push_back({Segment(course.points[i], course.points[i + 1]), {it.LinkNumber(), i}});
        }
    }
    // Packing all entries at once builds a better tree than inserting them.
    m_tree->rtree = bgi::rtree<Entry, bgi::rstar<16>>(entries);
}

void LinkIndex::PairSplitEnds(const BuiltNetwork& network) {
    // A one-way link and a one-way link back over the same road and course
    // between the same two places: one road of two directions, an end of
    // which the network holds as two nodes (or both ends, between two
    // roundabouts).
    using Key = std::tuple<double, double, double, double, std::uint16_t>;  // from where, to where, road
    std::map<Key, std::uint32_t> oneWay;
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) {
        const LinkRecord& record = it.Record();
        if (record.IsBan() || (record.flags & kReverseLinkExists) != 0) continue;
        const LatLon from = m_geometry.Position(it.FromNode());
        const LatLon to = m_geometry.Position(record.toNode);
        oneWay.emplace(Key{from.lat, from.lon, to.lat, to.lon, record.road}, it.LinkNumber());
    }
    for (const auto& [key, link] : oneWay) {
        const auto& [fromLat, fromLon, toLat, toLon, road] = key;
        if (fromLat == toLat && fromLon == toLon) continue;  // a way round a ring back to its entry's place
        const auto twin = oneWay.find(Key{toLat, toLon, fromLat, fromLon, road});
        if (twin == oneWay.end()) continue;
        // Ways round a ring between two arms' places run back along the
        // other side of the ring: the same course backwards makes a twin.
        std::vector<LatLon> back = m_geometry.Shape(twin->second);
        std::reverse(back.begin(), back.end());
        const std::vector<LatLon> course = m_geometry.Shape(link);
        const auto same = [](const LatLon& a, const LatLon& b) { return a.lat == b.lat && a.lon == b.lon; };
        if (std::equal(course.begin(), course.end(), back.begin(), back.end(), same))
            m_splitEndTwins.emplace(link, twin->second);
    }
}

std::uint32_t LinkIndex::OtherWay(std::uint32_t link) const {
    const BuiltNetwork& network = m_geometry.Network();
    if ((network.Link(link).flags & kReverseLinkExists) != 0) return network.ReverseLink(network.FromNode(link), link);
    const auto twin = m_splitEndTwins.find(link);
    return twin != m_splitEndTwins.end() ? twin->second : 0;
}

LinkIndex::~LinkIndex() = default;

LinkPoint LinkIndex::Tree::PointOn(const NetworkGeometry& geometry, const Flat& flat, const Entry& entry) const {
    const auto [link, first] = entry.second;
    const FlatCourse course = Course(geometry, link);
    const Flat& a = course.points[first];
    const Flat& b = course.points[first + 1];
    const double t = ProjectOnto(flat, a, b);
    const Flat onRoad = Between(a, b, t);
    const double total = course.along.back();
    const double along = course.along[first] + t * Length(a, b);
    return LinkPoint{link, total == 0.0 ? 0.0 : along / total, projection.FromFlat(onRoad), Length(flat, onRoad)};
}

std::optional<LinkPoint> LinkIndex::Nearest(LatLon point, double limitMetres) const {
    const Flat flat = m_tree->projection.ToFlat(point);
    std::vector<Entry> found;
    m_tree->rtree.query(bgi::nearest(flat, 1), std::back_inserter(found));
    if (found.empty()) return std::nullopt;
    const LinkPoint nearest = m_tree->PointOn(m_geometry, flat, found.front());
    if (!(nearest.metres <= limitMetres)) return std::nullopt;
    return nearest;
}

std::optional<LinkPoint> LinkIndex::Nearest(LatLon point, double limitMetres,
                                            const std::function<bool(std::uint32_t link)>& wanted) const {
    const Flat flat = m_tree->projection.ToFlat(point);
    std::vector<Entry> found;
    m_tree->rtree.query(
        bgi::nearest(flat, 1) && bgi::satisfies([&](const Entry& entry) { return wanted(entry.second.first); }),
        std::back_inserter(found));
    if (found.empty()) return std::nullopt;
    const LinkPoint nearest = m_tree->PointOn(m_geometry, flat, found.front());
    if (!(nearest.metres <= limitMetres)) return std::nullopt;
    return nearest;
}

std::vector<LinkPoint> LinkIndex::SharingCourse(const LinkPoint& at) const {
    // Within a few centimetres: the courses were drawn from the same points.
    constexpr double kSame = 0.05;
    const Flat flat = m_tree->projection.ToFlat(at.position);
    const bg::model::box<Flat> around({flat.x() - kSame, flat.y() - kSame}, {flat.x() + kSame, flat.y() + kSame});
    std::vector<Entry> found;
    m_tree->rtree.query(bgi::intersects(around), std::back_inserter(found));
    std::vector<LinkPoint> points{at};
    for (const Entry& entry : found) {
        const std::uint32_t link = entry.second.first;
        if (std::any_of(points.begin(), points.end(), [&](const LinkPoint& p) { return p.link == link; })) continue;
        LinkPoint point = m_tree->PointOn(m_geometry, flat, entry);
        // A link that only starts or ends there meets the point at a node,
        // which the first link's ends already reach.
        if (point.metres > kSame || point.fraction <= 0.0 || point.fraction >= 1.0) continue;
        point.position = at.position;
        point.metres = at.metres;
        points.push_back(point);
    }
    return points;
}

LatLon LinkIndex::PointAlong(std::uint32_t link, double fraction) const {
    const Tree::FlatCourse course = m_tree->Course(m_geometry, link);
    return m_tree->projection.FromFlat(m_tree->At(course, fraction).first);
}

std::vector<LatLon> LinkIndex::Stretch(std::uint32_t link, double from, double to) const {
    const Tree::FlatCourse course = m_tree->Course(m_geometry, link);
    const auto [start, startSegment] = m_tree->At(course, from);
    const auto [end, endSegment] = m_tree->At(course, to);
    std::vector<LatLon> stretch{m_tree->projection.FromFlat(start)};
    if (from <= to) {
        for (std::size_t i = startSegment + 1; i <= endSegment; ++i)
            stretch.push_back(m_tree->projection.FromFlat(course.points[i]));
    } else {
        for (std::size_t i = startSegment; i > endSegment; --i)
            stretch.push_back(m_tree->projection.FromFlat(course.points[i]));
    }
    stretch.push_back(m_tree->projection.FromFlat(end));
    return stretch;
}

}  // namespace tarvo
