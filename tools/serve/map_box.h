#pragma once

#include "tarvo/network/lat_lon.h"
#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// The part of the world a map shows, in degrees: what the map endpoints
/// draw the network for.
struct MapBox {
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;

    bool Holds(const LatLon& p) const { return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north; }
};

/// The box of bbox=WEST,SOUTH,EAST,NORTH.
/// @throws HttpError BadNumber for a corner that is not a number, BadBox for
///         a box that is not four corners in range with west below east and
///         south below north (and the parameters' own errors).
MapBox ReadMapBox(const HttpParameters& parameters);

}  // namespace tarvo::cli
