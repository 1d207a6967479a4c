#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo {

class BuiltNetwork;
class NetworkGeometry;

/// A point on a link's course.
struct LinkPoint {
    std::uint32_t link = 0;  ///< the link record (of a two-way road, the lower-numbered of its pair)
    double fraction = 0.0;   ///< along the link's course, from its start node (0) to its end node (1)
    LatLon position;
    double metres = 0.0;  ///< from the point asked about
};

/// A spatial index over the courses of a network's links, to find the
/// nearest point of a road to a point on the map. Each road is indexed once,
/// by the lower-numbered link of its two directions; every segment of its course
/// is one entry of an R-tree in a flat projection of the network's grid.
class LinkIndex {
public:
    /// Reads every link's course from the geometry, which must outlive the
    /// index.
    explicit LinkIndex(const NetworkGeometry& geometry);
    ~LinkIndex();
    LinkIndex(const LinkIndex&) = delete;
    LinkIndex& operator=(const LinkIndex&) = delete;

    /// The nearest point of any link, or nothing when it lies farther than
    /// the limit (or the network has no links).
    std::optional<LinkPoint> Nearest(LatLon point, double limitMetres) const;
    /// The nearest point of an indexed link that `wanted` accepts, within
    /// the limit.
    std::optional<LinkPoint> Nearest(LatLon point, double limitMetres,
                                     const std::function<bool(std::uint32_t link)>& wanted) const;

    /// The point `at` (found by Nearest) on every indexed link whose course
    /// passes through it between the link's ends, `at` first: where links
    /// share a course, such as the ways round a ring from each entry to each
    /// exit, the point lies on each of them.
    std::vector<LinkPoint> SharingCourse(const LinkPoint& at) const;

    /// The point of the link's course at the fraction of its length.
    LatLon PointAlong(std::uint32_t link, double fraction) const;
    /// The part of the link's course between two fractions, in the order
    /// given (from > to walks the course backwards), both ends included.
    std::vector<LatLon> Stretch(std::uint32_t link, double from, double to) const;

    /// The link of the road's other direction over the same course: the
    /// reverse link of a two-way road or, where the road's end was split
    /// into a node to arrive at and one to leave from at the same place (a
    /// roundabout's entry and exit), the link back from the other node; 0
    /// on a one-way road.
    std::uint32_t OtherWay(std::uint32_t link) const;

private:
    struct Tree;
    void PairSplitEnds(const BuiltNetwork& network);

    const NetworkGeometry& m_geometry;
    std::unique_ptr<Tree> m_tree;
    /// Both directions of each road whose end was split, by link.
    std::unordered_map<std::uint32_t, std::uint32_t> m_splitEndTwins;
};

}  // namespace tarvo
