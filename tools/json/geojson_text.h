#pragma once

#include <cstddef>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

/// GeoJSON shapes written as text, positions in the same form as the
/// documents of geojson_shapes.h: [longitude, latitude], six decimals.

/// Writes one position.
void WritePosition(JsonText& text, const LatLon& point);
/// Writes an array of positions.
void WritePositions(JsonText& text, const std::vector<LatLon>& points);
/// Writes a GeoJSON LineString through the points.
void WriteLineString(JsonText& text, const std::vector<LatLon>& points);

/// The room a position takes in the text, for reserving it.
inline constexpr std::size_t kPositionSize = 24;

}  // namespace tarvo::json
