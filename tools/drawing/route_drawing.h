#pragma once

#include "tools/drawing/drawing.h"
#include "tools/drawing/network_map.h"

namespace tarvo {
class Route;
}

namespace tarvo::cli {

/// The calculated route as lines along the roads, one per section, with its
/// places labelled.
Drawing RouteDrawing(const NetworkMap& map, const Route& route);

}  // namespace tarvo::cli
