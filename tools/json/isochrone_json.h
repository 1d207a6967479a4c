#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tools/polygons/map_shapes.h"

namespace tarvo::json {

/// Where a node of the network lies.
using NodePosition = std::function<LatLon(std::uint32_t node)>;

/// An isochrone: its "origin" (where the start meets the network), the
/// "unit" of its limits ("seconds", or "metres" by distance) and its
/// "bands", smallest limit first, each with its "limit", the "nodes" reached
/// (as the engine lists them), the same nodes' positions as a GeoJSON
/// MultiPoint "reached", and the "polygons" covering them as a GeoJSON
/// MultiPolygon (covers[i] for band i).
/// @pre covers holds one cover per band.
std::string IsochroneJson(const IsochroneAnswer& isochrone, bool byDistance,
                          const std::vector<polygons::MultiPolygon>& covers, const NodePosition& position);

}  // namespace tarvo::json
