/*
 * Takes a request for any of the version 1 endpoints from its raw form to its reply. AnswerOsrm
 * merges changes from the body into the query values, reads and checks the parameters, and hands
 * the matching service function to the engine pool. Refusals before the pool and failures during a
 * run both pass through Answered, so one place turns exceptions into error bodies and statuses. A
 * busy pool is answered apart, with 503 and a Retry-After header.
 */
#include "tools/serve/osrm_services.h"

#include <cstdio>
#include <exception>

#include "tools/codepage/windows1252.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/link_changes_body.h"
#include "tools/serve/osrm_errors.h"

namespace tarvo::cli {

namespace {

constexpr char kJson[] = "application/json; charset=utf-8";

// The status comes from the error itself, so a new error code needs no change here.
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
    // Reached for a bad request. The engine's own words are passed on, converted because JSON must
    // be UTF-8 and the engine's texts are Windows-1252.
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
    // Nearest is left out because IsValid, which must run first, has already held it to one
    // coordinate with a message of its own.
    if (parameters.service != OsrmService::Nearest && count > most) {
        throw OsrmError("TooBig", "Number of entries " + std::to_string(count) + " is higher than current maximum (" +
                                      std::to_string(most) + ")");
    }
    if (parameters.service == OsrmService::Table) {
        // An empty list means all coordinates, so the count stands in for it. With a table size of
        // 100, 150 coordinates pass the check above, whose maximum is 200, but are refused here
        // unless both sources and destinations are given with at most 100 items each.
        const std::size_t sources = parameters.sources.empty() ? count : parameters.sources.size();
        const std::size_t destinations = parameters.destinations.empty() ? count : parameters.destinations.size();
        if (sources > limits.tableSize || destinations > limits.tableSize) {
            throw OsrmError("TooBig", "Too many table coordinates: at most " + std::to_string(limits.tableSize) +
                                          " sources and " + std::to_string(limits.tableSize) + " destinations");
        }
    }
    // Checked for every service; the default of 1 lets requests that don't set it through under
    // the usual limits.
    if (parameters.number > limits.nearestNumber)
        throw OsrmError("TooBig",
                        "number is higher than current maximum (" + std::to_string(limits.nearestNumber) + ")");
}

/// The answer of a run on an engine, every failure as those clients know
/// it: nothing a request holds can stop the service.
template <class Run>
HttpAnswer Answered(const HttpRequest& request, Run&& run) {
    // The specific errors are caught before std::exception so that they keep their own code and
    // status. Anything else is logged with its method and path, then falls out of the handlers to
    // the 500 below, whose fixed text keeps the details out of the answer.
    try {
        return HttpAnswer{200, run(), kJson, {}};
    } catch (const OsrmError& e) {
        return Answer(e);
    } catch (const RouteQueries::xQuery& e) {
        return Answer(FromQuery(e));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo serve: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     InPlainWords(e).c_str());
    } catch (...) {
        std::fprintf(stderr, "tarvo serve: %s %s: an unknown failure\n", request.method.c_str(), request.path.c_str());
    }
    return {500, OsrmError("InternalError", "the engine failed on this request").Body(), kJson, {}};
}

}  // namespace

void AnswerOsrm(OsrmService service, const HttpRequest& request, const HttpReply& reply, EnginePool& pool,
                const OsrmLimits& limits) {
    const auto busy = [](const char* why) {
        return HttpAnswer{503, OsrmError("Busy", why).Body(), kJson, {{"Retry-After", "1"}}};
    };
    try {
        // Read and checked on the thread that read the request: only a
        // request that can be answered takes an engine.
        HttpParameters::Values values = request.values;
        // The body's changes join a copy of the query values, so ReadOsrmParameters reads both the
        // same way. A LookupError is turned into an OsrmError here, as Answered would otherwise
        // treat it as an internal failure and give 500.
        try {
            if (!request.body.empty()) AddBodyChanges(request.body, values);
        } catch (const LookupError& e) {
            throw OsrmError("InvalidOptions", e.what());
        }
        OsrmParameters parameters = ReadOsrmParameters(service, request.path, values);
        std::string why;
        // Must come before CheckSize and the service functions, which count on the coordinates and
        // lists agreeing with each other.
        if (!parameters.IsValid(&why)) throw OsrmError("InvalidOptions", why);
        CheckSize(parameters, limits);
        // The four functions need the same signature, as the choice between them yields one
        // function pointer.
        const auto run = service == OsrmService::Route   ? osrm::RouteService
                         : service == OsrmService::Table ? osrm::TableService
                         : service == OsrmService::Trip  ? osrm::TripService
                                                         : osrm::NearestService;
        // The job owns its parameters, request and reply, so it holds no reference to this call's
        // locals or arguments and can run after the call has returned. The second callable gives
        // the busy answer when the pool calls it in place of the job.
        pool.Submit([run, parameters = std::move(parameters), request, reply](
                        EngineWorker& worker) { reply(Answered(request, [&] { return run(parameters, worker); })); },
                    [reply, busy] { reply(busy(EnginePool::Busy().what())); });
    } catch (const EnginePool::Busy& e) {
        reply(busy(e.what()));
    } catch (...) {
        // Refused before it took an engine: answered as a run's failure is.
        const std::exception_ptr failure = std::current_exception();
        // Rethrowing the kept exception inside Answered sends it through the same handlers as a
        // run's failure. The return type is spelled out because the lambda returns nothing, yet
        // Answered needs a string for the body.
        reply(Answered(request, [failure]() -> std::string { std::rethrow_exception(failure); }));
    }
}

}  // namespace tarvo::cli
