#include "tools/tarvo/point_checks.h"

#include <functional>

#include "tools/lookup/coordinates.h"
#include "tools/lookup/lookup_error.h"
#include "tools/tarvo/argument_checks.h"

namespace tarvo::cli {

namespace {

/// A validator that takes a coordinate pair within range, and otherwise
/// says what `otherwise` says of the text (nothing when it takes it).
CLI::Validator PointOr(const std::string& description, std::function<std::string(std::string&)> otherwise) {
    return CLI::Validator(
        [otherwise](std::string& text) -> std::string {
            try {
                if (ParseLonLat(text)) return {};
            } catch (const LookupError& e) {
                return e.what();
            }
            return otherwise(text);
        },
        description);
}

}  // namespace

CLI::Validator PlaceOrPoint() {
    return PointOr("PLACE|LON,LAT", [](std::string& text) { return PlaceName()(text); });
}

CLI::Validator Point() {
    return PointOr("LON,LAT", [](std::string& text) {
        return text + ": not a coordinate pair LON,LAT (degrees, longitude first)";
    });
}

}  // namespace tarvo::cli
