/*
 * Turns the text of a stop into a QueryStop. A text that begins with the place prefix is looked up
 * by name in the finder, and any other text is parsed as a coordinate pair. Both ways report a
 * failure as an HttpError.
 */
#include "tools/serve/http_stops.h"

#include <optional>

#include "tools/lookup/coordinates.h"
#include "tools/lookup/lookup_error.h"
#include "tools/lookup/place_finder.h"
#include "tools/serve/http_errors.h"

namespace tarvo::cli {

namespace {
constexpr char kPlacePrefix[] = "place:";
}  // namespace

QueryStop ReadStop(const std::string& text, const PlaceFinder& finder) {
    if (text.rfind(kPlacePrefix, 0) == 0) {
        // sizeof counts the closing NUL, hence the minus one: "place:Canillo" leaves "Canillo".
        const std::string name = text.substr(sizeof kPlacePrefix - 1);
        // An empty name skips the finder and is refused below as unknown.
        const std::vector<Place> places = name.empty() ? std::vector<Place>{} : finder.Matching(name, 1);
        if (places.empty()) throw HttpError::BadRequest("UnknownPlace", finder.NothingMatches(name));
        return QueryStop::AtPlace(places.front());
    }
    std::optional<LatLon> point;
    try {
        point = ParseLonLat(text);
    } catch (const LookupError& e) {
        throw HttpError::BadRequest("BadCoordinate", e.what());
    }
    if (!point)
        throw HttpError::BadRequest("BadCoordinate",
                                    text + ": not a stop; a stop is LON,LAT (degrees, longitude first) or place:NAME");
    return QueryStop::At(*point);
}

}  // namespace tarvo::cli
