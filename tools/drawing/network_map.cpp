/*
 * Keeps a shared layout, refused when null so that the accessors can use it unchecked, and joins
 * link shapes into one line.
 */
#include "tools/drawing/network_map.h"

#include <stdexcept>
#include <utility>

namespace tarvo::cli {

NetworkMap::NetworkMap(std::shared_ptr<const NetworkLayout> layout) : m_layout(std::move(layout)) {
    if (!m_layout) throw std::invalid_argument("a network map needs the network's layout");
}

std::vector<LatLon> NetworkMap::Course(const std::vector<std::uint32_t>& links) const {
    std::vector<LatLon> course;
    for (const std::uint32_t link : links) {
        // Shapes A B C and C D give A B C D; a later shape must hold at least one point.
        const std::vector<LatLon> shape = Geometry().Shape(link);
        // Each link starts where the one before it ended.
        course.insert(course.end(), shape.begin() + (course.empty() ? 0 : 1), shape.end());
    }
    return course;
}

}  // namespace tarvo::cli
