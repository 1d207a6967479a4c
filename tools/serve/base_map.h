#pragma once

#include <string>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

struct EngineWorker;

namespace endpoints {

/// GET /basemap?bbox=WEST,SOUTH,EAST,NORTH&zoom=Z: what the map page draws
/// as its base layer when no tile server is given, as one GeoJSON
/// FeatureCollection. The roads with a part in the box, each with its
/// `class` (motorway, trunk, primary, secondary, tertiary, minor, service)
/// so that the page can draw the classes apart; at small zooms only the
/// classes a map of that scale shows, and never more links than one answer
/// holds (the minor classes are left out first). The places in the box,
/// each a Point with its `name` and `rank` (8 city, 6 town, 4 village,
/// 3 suburb, 2 hamlet, 1 other; 0 a street), those too small for the zoom
/// left out; the page places the labels that fit.
/// @throws HttpError for a box or zoom it refuses.
std::string BaseMap(const HttpParameters::Values& values, EngineWorker& worker);

}  // namespace endpoints

}  // namespace tarvo::cli
