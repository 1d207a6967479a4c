#pragma once

#include <cstddef>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tools/json/json_text.h"
#include "tools/polygons/map_shapes.h"

namespace tarvo::json {

/// GeoJSON shapes written as text, positions as [longitude, latitude] in
/// degrees with six decimals (about 0.1 m); each shape's keys in sorted
/// order, "coordinates" before "type", as every answer's keys are.

/// Writes one position.
void WritePosition(JsonText& text, const LatLon& point);
/// Writes an array of positions.
void WritePositions(JsonText& text, const std::vector<LatLon>& points);
/// Writes a GeoJSON LineString through the points.
void WriteLineString(JsonText& text, const std::vector<LatLon>& points);
/// Writes a GeoJSON MultiPoint of the points.
void WriteMultiPoint(JsonText& text, const std::vector<LatLon>& points);
/// Writes a GeoJSON MultiPolygon.
void WriteMultiPolygon(JsonText& text, const polygons::MultiPolygon& polygons);

/// The room a position takes in the text, for reserving it.
inline constexpr std::size_t kPositionSize = 24;

}  // namespace tarvo::json
