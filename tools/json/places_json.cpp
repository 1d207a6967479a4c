/*
 * Turns gazetteer places into one JSON object, handing a single writer from place to place so that
 * it puts the commas between them.
 */
#include "tools/json/places_json.h"

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

namespace {

// The room a place takes beside its name and region.
constexpr std::size_t kPlaceSize = 100;

// The writer keeps the order of the calls, so a new key has to be added at its sorted place.
void WritePlace(JsonText& text, const Place& place, const LocalGrid& grid) {
    text.BeginObject().Key("location");
    // Grid coordinates start at 1; 0 means none was given.
    if (place.easting != 0 && place.northing != 0) {
        WritePosition(text, grid.FromGrid({place.easting, place.northing}));
    } else {
        // One missing coordinate is enough: easting 4312 with northing 0 gives null.
        text.Null();
    }
    text.Key("name")
        .String(codepage::FromWindows1252(place.name))
        .Key("node")
        .Whole(place.node)
        .Key("offNetwork")
        .Bool(place.OffNetwork())
        .Key("region")
        .String(codepage::FromWindows1252(place.region))
        .EndObject();
}

}  // namespace

std::string PlacesJson(const std::vector<Place>& places, const LocalGrid& grid) {
    // The one place more makes room for the enclosing object.
    JsonText text(kPlaceSize * (places.size() + 1));
    text.BeginObject().Key("places").BeginArray();
    for (const Place& place : places) WritePlace(text, place, grid);
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::json
