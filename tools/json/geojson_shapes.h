#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "tarvo/network/lat_lon.h"
#include "tools/polygons/map_shapes.h"

namespace tarvo::json {

/// A number rounded to a tenth: metres and seconds, as precise as the engine
/// measures them.
double Tenths(double value);

/// [longitude, latitude] in degrees, six decimals (about 0.1 m).
nlohmann::json Position(const LatLon& point);
/// An array of positions.
nlohmann::json Positions(const std::vector<LatLon>& points);
/// A GeoJSON LineString through the points.
nlohmann::json LineString(const std::vector<LatLon>& points);
/// A GeoJSON MultiPoint of the points.
nlohmann::json MultiPoint(const std::vector<LatLon>& points);
/// A GeoJSON MultiPolygon.
nlohmann::json MultiPolygon(const polygons::MultiPolygon& polygons);

}  // namespace tarvo::json
