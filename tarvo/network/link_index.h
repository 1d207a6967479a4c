#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tarvo/network/lat_lon.h"

namespace tarvo {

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
/// by the lower-numbered link of a two-way pair; every segment of its course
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

    /// The point of the link's course at the fraction of its length.
    LatLon PointAlong(std::uint32_t link, double fraction) const;
    /// The part of the link's course between two fractions, in the order
    /// given (from > to walks the course backwards), both ends included.
    std::vector<LatLon> Stretch(std::uint32_t link, double from, double to) const;

private:
    struct Tree;
    const NetworkGeometry& m_geometry;
    std::unique_ptr<Tree> m_tree;
};

}  // namespace tarvo
