#include "tools/json/isochrone_json.h"

#include <cassert>

#include "tools/json/geojson_shapes.h"

namespace tarvo::json {

nlohmann::json IsochroneJson(const IsochroneAnswer& isochrone, bool byDistance,
                             const std::vector<polygons::MultiPolygon>& covers, const NodePosition& position) {
    assert(covers.size() == isochrone.bands.size() && "one cover per band");
    nlohmann::json bands = nlohmann::json::array();
    for (std::size_t i = 0; i < isochrone.bands.size(); ++i) {
        const IsochroneAnswer::Band& band = isochrone.bands[i];
        std::vector<LatLon> reached;
        reached.reserve(band.nodes.size());
        for (const std::uint32_t node : band.nodes) reached.push_back(position(node));
        bands.push_back({{"limit", Tenths(band.limit)},
                         {"nodes", band.nodes},
                         {"reached", MultiPoint(reached)},
                         {"polygons", MultiPolygon(covers[i])}});
    }
    return {{"origin", Position(isochrone.origin)},
            {"unit", byDistance ? "metres" : "seconds"},
            {"bands", std::move(bands)}};
}

}  // namespace tarvo::json
