#pragma once

#include "tools/tarvo/network_geometry.h"

namespace CLI {
class App;
}

namespace tarvo {
class Route;
}

namespace tarvo::cli {

/// The calculated route as lines along the roads, one per section, with its
/// places labelled.
Drawing RouteDrawing(const NetworkMap& map, const Route& route);

/// Where a command writes its drawing: GeoJSON, SVG, both or neither.
struct DrawingFiles {
    std::string geoJson;
    std::string svg;

    /// Declares --geojson FILE and --svg FILE.
    void AddOptions(CLI::App& app);
    bool Wanted() const { return !geoJson.empty() || !svg.empty(); }
    /// @throws CommandError when a file cannot be written.
    void CheckWritable() const;
    void Write(const NetworkMap& map, const Drawing& drawing) const;
};

}  // namespace tarvo::cli
