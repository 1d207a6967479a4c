#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "tools/serve/http_parameters.h"

namespace tarvo::cli {

struct EngineWorker;

/// The limits of what one request may ask, so that no request can hold an
/// engine for long.
struct ServiceLimits {
    static constexpr std::size_t kMostRouteStops = 25;       ///< from, vias and to
    static constexpr std::size_t kMostTripStops = 20;        ///< the visiting order's own limit
    static constexpr std::size_t kMostLimits = 10;           ///< isochrone limits
    static constexpr double kLargestMinutes = 120.0;         ///< an isochrone's time limit
    static constexpr double kLargestKilometres = 150.0;      ///< an isochrone's distance limit
    static constexpr long kMostPlaces = 100;                 ///< places listed
    static constexpr double kLargestSnapMetres = 100000.0;   ///< nearest's radius
    static constexpr std::size_t kMostNetworkLinks = 50000;  ///< links in one /network answer
};

/// The answers of the service's endpoints as JSON text, each from a
/// request's query parameters on the worker lent to it. Each throws
/// HttpError for input it refuses; the engine's own reasons come as
/// RouteQueries::xQuery.
namespace endpoints {

using Values = HttpParameters::Values;

std::string Health(const Values& values, EngineWorker& worker);
std::string Route(const Values& values, EngineWorker& worker);
/// At most mostStops sources, and as many destinations.
std::string Table(const Values& values, EngineWorker& worker, std::size_t mostStops);
std::string Trip(const Values& values, EngineWorker& worker);
std::string Isochrone(const Values& values, EngineWorker& worker);
std::string Nearest(const Values& values, EngineWorker& worker);
std::string Places(const Values& values, EngineWorker& worker);
std::string Network(const Values& values, EngineWorker& worker);

}  // namespace endpoints

}  // namespace tarvo::cli
