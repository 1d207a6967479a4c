#include "tools/tarvo/coordinates.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

namespace {

const std::regex& PairForm() {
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
    return LatLon{lat, lon};
}

CLI::Validator PlaceOrPoint() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                if (ParseLonLat(text)) return {};
            } catch (const CommandError& e) {
                return e.what();
            }
            return PlaceName()(text);
        },
        "PLACE|LON,LAT");
}

CLI::Validator Point() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                if (ParseLonLat(text)) return {};
            } catch (const CommandError& e) {
                return e.what();
            }
            return text + ": not a coordinate pair LON,LAT (degrees, longitude first)";
        },
        "LON,LAT");
}

std::string LonLatText(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace tarvo::cli
