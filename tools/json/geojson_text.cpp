#include "tools/json/geojson_text.h"

namespace tarvo::json {

void WritePosition(JsonText& text, const LatLon& point) {
    text.BeginArray().Millionths(point.lon).Millionths(point.lat).EndArray();
}

void WritePositions(JsonText& text, const std::vector<LatLon>& points) {
    text.BeginArray();
    for (const LatLon& point : points) WritePosition(text, point);
    text.EndArray();
}

void WriteLineString(JsonText& text, const std::vector<LatLon>& points) {
    // The keys in nlohmann::json's order, as the other answers' shapes.
    text.BeginObject().Key("coordinates");
    WritePositions(text, points);
    text.Key("type").String("LineString").EndObject();
}

}  // namespace tarvo::json
