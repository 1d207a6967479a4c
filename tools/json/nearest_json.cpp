#include "tools/json/nearest_json.h"

#include <cmath>

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_shapes.h"

namespace tarvo::json {

nlohmann::json NearestJson(const SnappedPoint& point) {
    return {{"asked", Position(point.asked)},
            {"location", Position(point.onRoad)},
            {"distance", Tenths(point.metres)},
            {"road", codepage::FromWindows1252(point.road)},
            {"link", point.link},
            {"fraction", std::round(point.fraction * 1e6) / 1e6}};
}

}  // namespace tarvo::json
