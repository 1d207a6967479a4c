#pragma once

#include "tools/tarvo/network_geometry.h"

namespace tarvo {
class Route;
}

namespace tarvo::cli {

/// The calculated route as chains of nodes, one per section, with its places
/// labelled.
Drawing RouteDrawing(const NetworkGeometry& geometry, const Route& route);

/// Where a command writes its drawing: GeoJSON, SVG, both or neither.
struct DrawingFiles {
    std::string geoJson;
    std::string svg;

    bool Wanted() const { return !geoJson.empty() || !svg.empty(); }
    /// Takes "--geojson FILE" or "--svg FILE" at args[i]; true when it did.
    bool Take(const std::vector<std::string>& args, std::size_t& i);
    void Write(const NetworkGeometry& geometry, const Drawing& drawing) const;
};

}  // namespace tarvo::cli
