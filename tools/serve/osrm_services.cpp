#include "tools/serve/osrm_services.h"

#include <cstdio>

#include "tools/codepage/windows1252.h"
#include "tools/lookup/engine_texts.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_errors.h"

namespace tarvo::cli {

namespace {

constexpr char kJson[] = "application/json; charset=utf-8";

HttpAnswer Answer(const OsrmError& error) { return {error.Status(), error.Body(), kJson, {}}; }

/// The engine's reason for giving no answer, as those clients know it.
OsrmError FromQuery(const RouteQueries::xQuery& e) {
    switch (e.GetKind()) {
        case RouteQueries::xQuery::Kind::NoRoadNearby:
            return OsrmError("NoSegment", "Could not find a matching segment for any coordinate");
        case RouteQueries::xQuery::Kind::NoRoute:
            return OsrmError("NoRoute", "Impossible route between points");
        case RouteQueries::xQuery::Kind::BadRequest:
            break;
    }
    return OsrmError("InvalidValue", codepage::FromWindows1252(e.what()));
}

std::size_t MostCoordinates(OsrmService service, const OsrmLimits& limits) {
    switch (service) {
        case OsrmService::Route:
            return limits.routeCoordinates;
        case OsrmService::Trip:
            return limits.tripCoordinates;
        case OsrmService::Nearest:
            return 1;
        case OsrmService::Table:
            break;
    }
    // A table's coordinates may serve as sources and destinations both.
    return 2 * limits.tableSize;
}

/// Beyond the limits: too many coordinates, sources, destinations or
/// nearest points.
void CheckSize(const OsrmParameters& parameters, const OsrmLimits& limits) {
    const std::size_t count = parameters.coordinates.size();
    const std::size_t most = MostCoordinates(parameters.service, limits);
    if (parameters.service != OsrmService::Nearest && count > most) {
        throw OsrmError("TooBig", "Number of entries " + std::to_string(count) + " is higher than current maximum (" +
                                      std::to_string(most) + ")");
    }
    if (parameters.service == OsrmService::Table) {
        const std::size_t sources = parameters.sources.empty() ? count : parameters.sources.size();
        const std::size_t destinations = parameters.destinations.empty() ? count : parameters.destinations.size();
        if (sources > limits.tableSize || destinations > limits.tableSize) {
            throw OsrmError("TooBig", "Too many table coordinates: at most " + std::to_string(limits.tableSize) +
                                          " sources and " + std::to_string(limits.tableSize) + " destinations");
        }
    }
    if (parameters.number > limits.nearestNumber)
        throw OsrmError("TooBig",
                        "number is higher than current maximum (" + std::to_string(limits.nearestNumber) + ")");
}

}  // namespace

HttpAnswer AnswerOsrm(OsrmService service, const HttpRequest& request, EnginePool& pool, const OsrmLimits& limits) {
    try {
        const OsrmParameters parameters = ReadOsrmParameters(service, request.path, request.values);
        std::string why;
        if (!parameters.IsValid(&why)) throw OsrmError("InvalidOptions", why);
        CheckSize(parameters, limits);
        const auto run = service == OsrmService::Route   ? osrm::RouteService
                         : service == OsrmService::Table ? osrm::TableService
                         : service == OsrmService::Trip  ? osrm::TripService
                                                         : osrm::NearestService;
        HttpAnswer answer{200, {}, kJson, {}};
        pool.Run([&](EngineWorker& worker) { answer.body = run(parameters, worker); });
        return answer;
    } catch (const OsrmError& e) {
        return Answer(e);
    } catch (const EnginePool::Busy& e) {
        HttpAnswer answer{503, OsrmError("Busy", e.what()).Body(), kJson, {{"Retry-After", "1"}}};
        return answer;
    } catch (const RouteQueries::xQuery& e) {
        return Answer(FromQuery(e));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo serve: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     InPlainWords(e).c_str());
        return {500, OsrmError("InternalError", "the engine failed on this request").Body(), kJson, {}};
    }
}

}  // namespace tarvo::cli
