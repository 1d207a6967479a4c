/*
 * Reads and writes coordinate pairs in the order LON,LAT and builds the validators for them.
 * ParseLonLat tells three cases apart: a valid pair, text that is not a pair (nullopt), and a pair
 * out of range (CommandError). PointOr turns these into a validator's answer and leaves the second
 * case to its caller.
 */
#include "tools/tarvo/coordinates.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>

#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

namespace {

const std::regex& PairForm() {
    // Groups 1 and 3 hold the whole numbers, 2 and 4 just their fractions. "5." matches; ".5" and
    // "1e2" do not.
    static const std::regex form(R"(\s*([-+]?[0-9]+(\.[0-9]*)?)\s*,\s*([-+]?[0-9]+(\.[0-9]*)?)\s*)");
    return form;
}

}  // namespace

std::optional<LatLon> ParseLonLat(const std::string& text) {
    std::smatch match;
    if (!std::regex_match(text, match, PairForm())) return std::nullopt;
    const double lon = std::stod(match[1].str());
    const double lat = std::stod(match[3].str());
    if (!(std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0)) {
        throw CommandError(text +
                           ": a longitude lies between -180 and 180 and a latitude between -90 and 90 (LON,LAT)");
    }
    // The order is swapped here: "4.9,52.4" becomes LatLon{52.4, 4.9}.
    return LatLon{lat, lon};
}

namespace {

/// A validator that takes a coordinate pair within range, and otherwise
/// says what `otherwise` says of the text (nothing when it takes it).
CLI::Validator PointOr(const std::string& description, std::function<std::string(std::string&)> otherwise) {
    return CLI::Validator(
        [otherwise](std::string& text) -> std::string {
            try {
                if (ParseLonLat(text)) return {};
            } catch (const CommandError& e) {
                return e.what();
            }
            return otherwise(text);
        },
        description);
}

}  // namespace

CLI::Validator PlaceOrPoint() {
    // A pair out of range gets the range message and is not tried as a name.
    return PointOr("PLACE|LON,LAT", [](std::string& text) { return PlaceName()(text); });
}

CLI::Validator Point() {
    return PointOr("LON,LAT", [](std::string& text) {
        return text + ": not a coordinate pair LON,LAT (degrees, longitude first)";
    });
}

std::string LonLatText(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace tarvo::cli
