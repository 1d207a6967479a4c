#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <osmium/osm/location.hpp>
#include <osmium/osm/tag.hpp>

#include "tools/osm-tile/tile_grid.h"

namespace tarvo::tile {

/// Whether a way is a road that the joints between tiles may start from:
/// an ordinary public road open both ways, of a class that cars may use.
bool IsJoinableRoad(const osmium::TagList& tags);

/// The road nodes where the joints between neighbouring tiles begin and end.
/// They are taken from the largest connected part of the extract's joinable
/// roads, which are driven both ways, so that a joint leads into the heart of
/// each tile's network and back out of it. Each border gets up to
/// kJointsPerBorder joints, one per band along it: in each band, the road
/// node nearest the one edge is joined to the road node nearest the facing
/// edge of the neighbour.
class BorderRoads {
public:
    static constexpr std::size_t kJointsPerBorder = 4;

    /// A joint, as the extract's own node ids: `near` in the western or
    /// southern tile, `far` in its eastern or northern neighbour.
    struct Joint {
        std::int64_t near = 0;
        std::int64_t far = 0;
    };

    /// `roads`: the node ids of each joinable road, in way order;
    /// `locations`: the position of every node they hold (nodes missing
    /// from it are passed over).
    BorderRoads(const std::vector<std::vector<std::int64_t>>& roads,
                const std::unordered_map<std::int64_t, osmium::Location>& locations, const Box& extract);

    /// Joints from a tile to its eastern neighbour; empty when the extract
    /// has no joinable road.
    const std::vector<Joint>& EastWest() const { return m_eastWest; }
    /// Joints from a tile to its northern neighbour.
    const std::vector<Joint>& NorthSouth() const { return m_northSouth; }

private:
    struct Point {
        std::int64_t id;
        double along;   ///< position along the border
        double across;  ///< position towards the neighbour
    };
    static std::vector<Joint> Pair(const std::vector<Point>& points, double alongFrom, double alongTo,
                                   double acrossFrom, double acrossTo);

    std::vector<Joint> m_eastWest;
    std::vector<Joint> m_northSouth;
};

}  // namespace tarvo::tile
