#pragma once

#include <string>

#include "tools/drawing/drawing.h"
#include "tools/drawing/network_map.h"

namespace tarvo::cli {

/// Writes the drawing as a GeoJSON FeatureCollection (longitude, latitude), each
/// place's name a property of its point.
/// The file replaces what was there only once it is whole (output::ReplacedFile).
/// @throws output::OutputError when the file cannot be written.
void WriteGeoJson(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);

}  // namespace tarvo::cli
