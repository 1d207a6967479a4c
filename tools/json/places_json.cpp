#include "tools/json/places_json.h"

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_shapes.h"

namespace tarvo::json {

nlohmann::json PlacesJson(const std::vector<Place>& places, const LocalGrid& grid) {
    nlohmann::json list = nlohmann::json::array();
    for (const Place& place : places) {
        // Grid coordinates start at 1; 0 means none was given.
        const bool located = place.easting != 0 && place.northing != 0;
        list.push_back({{"name", codepage::FromWindows1252(place.name)},
                        {"region", codepage::FromWindows1252(place.region)},
                        {"node", place.node},
                        {"location", located ? Position(grid.FromGrid({place.easting, place.northing})) : nullptr},
                        {"offNetwork", place.OffNetwork()}});
    }
    return {{"places", std::move(list)}};
}

}  // namespace tarvo::json
