/*
 * Writes GeoJSON shapes straight into the caller's JsonText, without building a tree of values
 * first. Line strings and multipoints share WriteShape, and the coordinates of every shape end in
 * WritePosition.
 */
#include "tools/json/geojson_text.h"

namespace tarvo::json {

namespace {

// The two shapes differ only in the type name. Keys appear in the order of the calls, so
// "coordinates" must be written first.
void WriteShape(JsonText& text, const std::vector<LatLon>& points, const char* type) {
    text.BeginObject().Key("coordinates");
    WritePositions(text, points);
    text.Key("type").String(type).EndObject();
}

}  // namespace

void WritePosition(JsonText& text, const LatLon& point) { text.MillionthsPair(point.lon, point.lat); }

void WritePositions(JsonText& text, const std::vector<LatLon>& points) {
    text.BeginArray();
    for (const LatLon& point : points) WritePosition(text, point);
    text.EndArray();
}

void WriteLineString(JsonText& text, const std::vector<LatLon>& points) { WriteShape(text, points, "LineString"); }

void WriteMultiPoint(JsonText& text, const std::vector<LatLon>& points) { WriteShape(text, points, "MultiPoint"); }

// Arrays nest three deep around the positions: polygons, rings, points.
void WriteMultiPolygon(JsonText& text, const polygons::MultiPolygon& polygons) {
    text.BeginObject().Key("coordinates").BeginArray();
    for (const polygons::Polygon& polygon : polygons) {
        text.BeginArray();
        for (const polygons::Ring& ring : polygon) WritePositions(text, ring);
        text.EndArray();
    }
    text.EndArray().Key("type").String("MultiPolygon").EndObject();
}

}  // namespace tarvo::json
