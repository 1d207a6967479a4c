#include "tools/json/geojson_shapes.h"

#include <cmath>

namespace tarvo::json {

namespace {

// A whole number of millionths divided by a million prints with at most six
// decimals: the writer prints the shortest text that reads back the same.
// Adding 0 turns a -0 left by rounding a tiny negative number into 0.
double Rounded(double value, double scale) { return std::round(value * scale) / scale + 0.0; }

}  // namespace

double Tenths(double value) { return Rounded(value, 10.0); }

nlohmann::json Position(const LatLon& point) {
    return nlohmann::json::array({Rounded(point.lon, 1e6), Rounded(point.lat, 1e6)});
}

nlohmann::json Positions(const std::vector<LatLon>& points) {
    nlohmann::json positions = nlohmann::json::array();
    for (const LatLon& point : points) positions.push_back(Position(point));
    return positions;
}

nlohmann::json LineString(const std::vector<LatLon>& points) {
    return {{"type", "LineString"}, {"coordinates", Positions(points)}};
}

nlohmann::json MultiPoint(const std::vector<LatLon>& points) {
    return {{"type", "MultiPoint"}, {"coordinates", Positions(points)}};
}

nlohmann::json MultiPolygon(const polygons::MultiPolygon& polygons) {
    nlohmann::json coordinates = nlohmann::json::array();
    for (const polygons::Polygon& polygon : polygons) {
        nlohmann::json rings = nlohmann::json::array();
        for (const polygons::Ring& ring : polygon) rings.push_back(Positions(ring));
        coordinates.push_back(std::move(rings));
    }
    return {{"type", "MultiPolygon"}, {"coordinates", std::move(coordinates)}};
}

}  // namespace tarvo::json
