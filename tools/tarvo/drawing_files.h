#pragma once

#include <string>

#include "tools/drawing/drawing.h"
#include "tools/drawing/network_map.h"

namespace CLI {
class App;
}

namespace tarvo::cli {

/// Where a command writes its drawing: GeoJSON, SVG, both or neither.
struct DrawingFiles {
    std::string geoJson;
    std::string svg;

    /// Declares --geojson FILE and --svg FILE.
    void AddOptions(CLI::App& app);
    bool Wanted() const { return !geoJson.empty() || !svg.empty(); }
    /// @throws output::OutputError when a file cannot be written.
    void CheckWritable() const;
    void Write(const NetworkMap& map, const Drawing& drawing) const;
};

}  // namespace tarvo::cli
