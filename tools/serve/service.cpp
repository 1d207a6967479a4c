#include "tools/serve/service.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <malloc.h>
#include <sys/resource.h>

#include "tools/codepage/windows1252.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"
#include "tools/serve/base_map.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/http_errors.h"
#include "tools/serve/http_server.h"
#include "tools/serve/link_changes_body.h"
#include "tools/serve/map_page.h"
#include "tools/serve/osrm_services.h"
#include "tools/serve/service_endpoints.h"
#include "tools/serve/stop_signals.h"
#include "tools/serve/table_size.h"

namespace tarvo::cli {

namespace {

using Endpoint = std::function<std::string(const HttpParameters::Values&, EngineWorker&)>;

constexpr char kJson[] = "application/json; charset=utf-8";
// A request waits at most this long for an engine before it is turned away.
constexpr std::chrono::seconds kLongestWait{30};
// Debian's libjs-leaflet, served to the map page: the page works offline.
constexpr char kLeafletFolder[] = "/usr/share/javascript/leaflet";
// Blocks from this size up are given back to the system when freed.
constexpr int kLargeBlock = 128 * 1024;
// Free memory an arena keeps at its top instead of giving it back.
constexpr int kKeptTop = 8 * 1024 * 1024;
// Descriptors kept for other than connections: the standard streams, the
// listening socket, the I/O machinery, and each engine's network files.
constexpr std::size_t kOtherDescriptors = 64;
constexpr std::size_t kDescriptorsPerEngine = 32;

/// The code and status of an engine's reason for giving no answer.
HttpError FromQuery(const RouteQueries::xQuery& e) {
    const std::string message = codepage::FromWindows1252(e.what());
    switch (e.GetKind()) {
        case RouteQueries::xQuery::Kind::NoRoadNearby:
            return HttpError(404, "NoRoadNearby", message);
        case RouteQueries::xQuery::Kind::NoRoute:
            return HttpError(404, "NoRoute", message);
        case RouteQueries::xQuery::Kind::BadRequest:
            break;
    }
    return HttpError::BadRequest("BadRequest", message);
}

HttpAnswer BusyAnswer(const char* why) {
    HttpAnswer answer = HttpError(503, "Busy", why).Answer();
    answer.headers.emplace_back("Retry-After", "1");
    return answer;
}

/// The endpoint's answer to the request on a worker, every failure as a
/// JSON error: nothing a request holds can stop the service.
HttpAnswer Answered(const HttpRequest& request, const Endpoint& endpoint, EngineWorker& worker) {
    try {
        // The answer's text is made on the engine's thread too, where the
        // answer's memory was taken. A POST's body gives its changes.
        if (request.body.empty()) return HttpAnswer{200, endpoint(request.values, worker), kJson, {}};
        HttpParameters::Values values = request.values;
        AddBodyChanges(request.body, values);
        return HttpAnswer{200, endpoint(values, worker), kJson, {}};
    } catch (const HttpError& e) {
        return e.Answer();
    } catch (const RouteQueries::xQuery& e) {
        return FromQuery(e).Answer();
    } catch (const LookupError& e) {
        return HttpError::BadRequest("BadRequest", e.what()).Answer();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo serve: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                     InPlainWords(e).c_str());
    } catch (...) {
        std::fprintf(stderr, "tarvo serve: %s %s: an unknown failure\n", request.method.c_str(), request.path.c_str());
    }
    return HttpError(500, "EngineFailure", "the engine failed on this request").Answer();
}

/// Hands a request to the pool; the worker that takes it replies.
HttpHandler Serving(EnginePool& pool, Endpoint endpoint) {
    return [&pool, endpoint = std::move(endpoint)](HttpRequest request, HttpReply reply) {
        try {
            pool.Submit(
                [request, reply, endpoint](EngineWorker& worker) { reply(Answered(request, endpoint, worker)); },
                [reply] { reply(BusyAnswer(EnginePool::Busy().what())); });
        } catch (const EnginePool::Busy& e) {
            reply(BusyAnswer(e.what()));
        }
    };
}

void Configure(HttpServer& server, EnginePool& pool, const OsrmLimits& limits, const TileServer& tiles) {
    const Endpoint table = [most = limits.tableSize](const HttpParameters::Values& values, EngineWorker& worker) {
        return endpoints::Table(values, worker, most);
    };
    // The health answer never changes while the service runs: made once, it
    // is given at once, not queued for an engine behind the work, so that a
    // load balancer's check is not late while every engine is busy, and a
    // check it gave up on leaves no work behind.
    server.Get("/health", [health = endpoints::Health({}, pool.First())](HttpRequest request, HttpReply reply) {
        try {
            HttpParameters(request.values, {});
            reply(HttpAnswer{200, health, kJson, {}});
        } catch (const HttpError& e) {
            reply(e.Answer());
        }
    });
    const std::pair<const char*, Endpoint> endpoints[] = {
        {"/route", endpoints::Route},     {"/table", table},
        {"/trip", endpoints::Trip},       {"/isochrone", endpoints::Isochrone},
        {"/nearest", endpoints::Nearest}, {"/places", endpoints::Places},
        {"/network", endpoints::Network}, {"/basemap", endpoints::BaseMap},
    };
    // Those that take a request's changes take them in a POST's body too.
    const std::set<std::string> changing{"/route", "/table", "/trip", "/isochrone"};
    for (const auto& [path, endpoint] : endpoints) {
        if (changing.count(path) != 0)
            server.GetOrPost(path, Serving(pool, endpoint));
        else
            server.Get(path, Serving(pool, endpoint));
    }
    // The version 1 routing endpoints, whatever the profile word.
    const std::pair<const char*, OsrmService> versionOne[] = {{"/route/v1/", OsrmService::Route},
                                                              {"/table/v1/", OsrmService::Table},
                                                              {"/nearest/v1/", OsrmService::Nearest},
                                                              {"/trip/v1/", OsrmService::Trip}};
    for (const auto& [prefix, service] : versionOne) {
        HttpHandler handler = [&pool, limits, service = service](HttpRequest request, HttpReply reply) {
            AnswerOsrm(service, request, reply, pool, limits);
        };
        if (service == OsrmService::Nearest)
            server.GetUnder(prefix, std::move(handler));
        else
            server.GetOrPostUnder(prefix, std::move(handler));
    }
    server.Get("/", [page = MapPage(tiles)](const HttpRequest&, const HttpReply& reply) {
        reply(HttpAnswer{200, page, "text/html; charset=utf-8", {}});
    });
    if (!server.Mount("/leaflet", kLeafletFolder)) {
        std::fprintf(stderr, "tarvo serve: %s is not there (Debian's libjs-leaflet); the map page cannot draw\n",
                     kLeafletFolder);
    }
}

/// At most one malloc arena per engine and one more, and large blocks
/// mapped on their own: every thread that allocates would otherwise get an
/// arena of its own (up to eight per core), and the threshold for mapped
/// blocks would rise with each large answer, so that freed answers stayed in
/// the arenas and the service grew long after warm-up. The engines' threads
/// do the large allocations; the I/O threads' small ones seldom wait for an
/// arena.
///
/// A route's answer takes and frees some 170 KiB at the top of an arena.
/// With the default threshold of 128 KiB the arena gave that back to the
/// system after every request and took it again, page by page, in the next:
/// a third of a route answer's time. Each arena now keeps up to kKeptTop
/// free at its top, which after warm-up is memory it had taken anyway.
void BoundArenas(std::size_t engines) {
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, static_cast<int>(engines + 1));
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptTop);
#endif
}

/// The connections the process can hold open: the descriptor limit is
/// raised as far as the system allows towards what wanted connections need,
/// and wanted lowered to what it gives, so that a connection beyond is
/// refused with 503 rather than left waiting for a descriptor.
std::size_t ConnectionRoom(std::size_t wanted, std::size_t engines) {
    const std::size_t others = kOtherDescriptors + kDescriptorsPerEngine * engines;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    const rlim_t needed = static_cast<rlim_t>(wanted + others);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return wanted;
    const std::size_t room = limit.rlim_cur > others ? static_cast<std::size_t>(limit.rlim_cur) - others : 1;
    std::fprintf(stderr, "tarvo serve: the system lets this process open %zu files: at most %zu connections\n",
                 static_cast<std::size_t>(limit.rlim_cur), room);
    return room;
}

}  // namespace

void RunService(const ServiceSettings& settings) {
    BoundArenas(settings.threads);
    // Signals are blocked before any thread starts, so that each thread
    // inherits the mask and only the waiter takes them. A signal that comes
    // while the engines open stops the service as soon as it listens.
    std::atomic<bool> ended{false};
    HttpLimits limits;
    limits.maxConnections = ConnectionRoom(settings.maxConnections, settings.threads);
    HttpServer server(limits, settings.quiet);
    const StopSignals signals([&server, &ended] {
        while (!server.IsRunning() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.Stop();
    });
    const struct Ending {
        std::atomic<bool>& ended;
        ~Ending() { ended = true; }
    } ending{ended};
    // Made after the server and so gone before it: the workers' last
    // replies still find the connections' strands.
    EnginePool pool(settings.network, settings.threads, settings.queue, kLongestWait);
    OsrmLimits routingLimits;
    // With the network's hierarchy a table is a search per source and per
    // destination; without it, a tree from each source.
    routingLimits.tableSize =
        settings.maxTableSize.value_or(DefaultTableSize(pool.First().queries.Hierarchy()->Loaded()));
    Configure(server, pool, routingLimits, settings.tiles);
    const int port = server.Bind(settings.bind, settings.port);
    std::printf("tarvo serve: listening on http://%s:%d/\n", settings.bind.c_str(), port);
    std::fflush(stdout);
    server.Listen();
}

}  // namespace tarvo::cli
