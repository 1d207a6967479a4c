/*
 * Measures each ordinary link's shape once, into a table indexed directly by link number.
 */
#include "tarvo/engine/link_shape_metres.h"

#include "tarvo/engine/stop_joins.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_geometry.h"

namespace tarvo {

std::vector<float> LinkShapeMetres(const BuiltNetwork& network, const NetworkGeometry& geometry) {
    std::vector<float> metres(static_cast<std::size_t>(network.LinkCount()) + 1, 0.0f);
    std::vector<LatLon> shape;
    for (std::uint32_t l = 1; l <= network.LinkCount(); ++l) {
        if (network.Link(l).IsBan()) continue;
        // AppendShape adds to the vector, so without clearing, each link would also measure the
        // shapes before it.
        shape.clear();
        geometry.AppendShape(l, shape);
        metres[l] = static_cast<float>(CourseMetres(shape));
    }
    return metres;
}

}  // namespace tarvo
