#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tarvo/network/lat_lon.h"
#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

/// The four version 1 routing endpoints.
enum class OsrmService { Route, Table, Nearest, Trip };

/// What may be asked of the version 1 endpoints at most.
struct OsrmLimits {
    std::size_t routeCoordinates = 25;
    std::size_t tripCoordinates = 20;  ///< the visiting order's own limit
    std::size_t tableSize = 100;       ///< sources, and destinations, of one table
    std::size_t nearestNumber = 100;
};

/// One request of a version 1 endpoint, read from its path
/// (/SERVICE/v1/PROFILE/LON,LAT;LON,LAT…) and its query parameters. The
/// profile word is not kept: the network has one profile, whatever a client
/// calls it.
struct OsrmParameters {
    enum class Geometries { Polyline, Polyline6, GeoJson };
    enum class Overview { Simplified, Full, None };

    OsrmService service = OsrmService::Route;
    std::vector<LatLon> coordinates;
    /// One per coordinate when given: metres, or unset for no limit (an
    /// empty item or "unlimited").
    std::vector<std::optional<double>> radiuses;
    std::size_t bearings = 0;    ///< items given; read, not used
    std::size_t hints = 0;       ///< items given; read, not used
    std::size_t approaches = 0;  ///< items given; read, not used
    std::vector<std::string> exclude;
    /// closed=LINK,LINK and times=LINK:SECONDS,... for this request alone.
    std::vector<std::uint32_t> closedLinks;
    std::vector<LinkTime> changedTimes;

    bool steps = false;
    Geometries geometries = Geometries::Polyline;
    Overview overview = Overview::Simplified;
    bool annotateDistance = false;
    bool annotateDuration = false;
    bool annotateNodes = false;
    bool annotateSpeed = false;
    bool annotateWeight = false;

    /// Coordinate indexes; empty for all of them.
    std::vector<std::size_t> sources;
    std::vector<std::size_t> destinations;
    bool tableDurations = true;
    bool tableDistances = false;

    std::size_t number = 1;

    bool roundtrip = true;
    bool sourceFirst = false;
    bool destinationLast = false;

    /// Whether the parameters agree with each other and the coordinates: one
    /// radius, bearing, hint and approach per coordinate when given, table
    /// indexes below the coordinates' count, one coordinate for nearest, at
    /// least two elsewhere. why, when given, says which parameter is wrong.
    bool IsValid(std::string* why = nullptr) const;
};

/// Reads a request's path and parameters.
/// @throws OsrmError: InvalidUrl for a path not of the form, InvalidQuery
///         ("… close to position N") for coordinates or a parameter that does
///         not parse or a parameter the endpoint does not know, InvalidValue
///         for a coordinate out of range, InvalidOptions for closed links or
///         link times that are not lists of link numbers (and seconds).
OsrmParameters ReadOsrmParameters(OsrmService service, const std::string& path, const HttpParameters::Values& values);

}  // namespace tarvo::cli
