/*
 * Reads the bbox parameter into a MapBox, refusing what is not a proper box.
 */
#include "tools/serve/map_box.h"

#include <optional>
#include <string>
#include <vector>

#include "tools/serve/http_errors.h"

namespace tarvo::cli {

MapBox ReadMapBox(const HttpParameters& parameters) {
    std::vector<double> corners;
    for (const std::string& corner : parameters.List("bbox", ',', 4)) {
        const std::optional<double> value = ReadNumber(corner);
        if (!value) throw HttpError::BadRequest("BadNumber", "bbox: " + corner + " is not a number");
        corners.push_back(*value);
    }
    // The count is checked first, so the corners below exist when they are read. The order is
    // tested as a negated "less than", which refuses equal corners, such as 1.5,42.4,1.5,42.6, and
    // would refuse a NaN too.
    if (corners.size() != 4 || !(corners[0] < corners[2] && corners[1] < corners[3]) || corners[0] < -180.0 ||
        corners[2] > 180.0 || corners[1] < -90.0 || corners[3] > 90.0) {
        throw HttpError::BadRequest("BadBox",
                                    "bbox=WEST,SOUTH,EAST,NORTH in degrees, west below east and south "
                                    "below north");
    }
    return {corners[0], corners[1], corners[2], corners[3]};
}

}  // namespace tarvo::cli
