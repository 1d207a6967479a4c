#include "tools/serve/service.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <malloc.h>

#include "tools/codepage/windows1252.h"
#include "tools/json/compact_text.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"
#include "tools/serve/base_map.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/http_errors.h"
#include "tools/serve/http_server.h"
#include "tools/serve/map_page.h"
#include "tools/serve/service_endpoints.h"
#include "tools/serve/service_error.h"
#include "tools/serve/stop_signals.h"

namespace tarvo::cli {

namespace {

using Endpoint = std::function<std::string(const HttpParameters::Values&, EngineWorker&)>;

constexpr char kJson[] = "application/json; charset=utf-8";
// A request waits at most this long for an engine before it is turned away.
constexpr std::chrono::seconds kLongestWait{30};
// Debian's libjs-leaflet, served to the map page: the page works offline.
constexpr char kLeafletFolder[] = "/usr/share/javascript/leaflet";
// Threads beyond the engines and the queue answer "busy" at once instead of
// leaving the connection unanswered.
constexpr std::size_t kSpareThreads = 4;
// Blocks from this size up are given back to the system when freed.
constexpr int kLargeBlock = 128 * 1024;
// Free memory an arena keeps at its top instead of giving it back.
constexpr int kKeptTop = 8 * 1024 * 1024;

HttpAnswer ErrorAnswer(const HttpError& error) { return {error.Status(), json::CompactText(error.Body()), kJson, {}}; }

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

/// Answers a request on an engine of the pool, every failure as a JSON
/// error: nothing a request holds can stop the service.
HttpServer::Handler Serving(EnginePool& pool, Endpoint endpoint) {
    return [&pool, endpoint = std::move(endpoint)](const HttpRequest& request) {
        try {
            // The answer's text is made on the engine's thread too, where
            // the answer's memory was taken.
            HttpAnswer answer{200, {}, kJson, {}};
            pool.Run([&](EngineWorker& worker) { answer.body = endpoint(request.values, worker); });
            return answer;
        } catch (const EnginePool::Busy& e) {
            HttpAnswer answer = ErrorAnswer(HttpError(503, "Busy", e.what()));
            answer.headers.emplace_back("Retry-After", "1");
            return answer;
        } catch (const HttpError& e) {
            return ErrorAnswer(e);
        } catch (const RouteQueries::xQuery& e) {
            return ErrorAnswer(FromQuery(e));
        } catch (const LookupError& e) {
            return ErrorAnswer(HttpError::BadRequest("BadRequest", e.what()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvo serve: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                         InPlainWords(e).c_str());
            return ErrorAnswer(HttpError(500, "EngineFailure", "the engine failed on this request"));
        }
    };
}

void Configure(HttpServer& server, EnginePool& pool, const TileServer& tiles) {
    const std::pair<const char*, Endpoint> endpoints[] = {
        {"/health", endpoints::Health}, {"/route", endpoints::Route},         {"/table", endpoints::Table},
        {"/trip", endpoints::Trip},     {"/isochrone", endpoints::Isochrone}, {"/nearest", endpoints::Nearest},
        {"/places", endpoints::Places}, {"/network", endpoints::Network},     {"/basemap", endpoints::BaseMap},
    };
    for (const auto& [path, endpoint] : endpoints) server.Get(path, Serving(pool, endpoint));
    server.Get("/", [page = MapPage(tiles)](const HttpRequest&) {
        return HttpAnswer{200, page, "text/html; charset=utf-8", {}};
    });
    if (!server.Mount("/leaflet", kLeafletFolder)) {
        std::fprintf(stderr, "tarvo serve: %s is not there (Debian's libjs-leaflet); the map page cannot draw\n",
                     kLeafletFolder);
    }
}

/// At most one malloc arena per engine and one more, and large blocks
/// mapped on their own: every HTTP thread that allocates would otherwise get
/// an arena of its own (up to eight per core), and the threshold for mapped
/// blocks would rise with each large answer, so that freed answers stayed in
/// the arenas and the service grew long after warm-up as more threads took
/// their turn. The engines' threads do the large allocations; the HTTP
/// threads' small ones seldom wait for an arena.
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

}  // namespace

void RunService(const ServiceSettings& settings) {
    BoundArenas(settings.threads);
    // Signals are blocked before any thread starts, so that each thread
    // inherits the mask and only the waiter takes them. A signal that comes
    // while the engines open stops the service as soon as it listens.
    std::atomic<bool> ended{false};
    HttpServer server(settings.threads + settings.queue + kSpareThreads, settings.quiet);
    const StopSignals signals([&server, &ended] {
        while (!server.IsRunning() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.Stop();
    });
    const struct Ending {
        std::atomic<bool>& ended;
        ~Ending() { ended = true; }
    } ending{ended};
    EnginePool pool(settings.network, settings.threads, settings.queue, kLongestWait);
    Configure(server, pool, settings.tiles);
    const int port = server.Bind(settings.bind, settings.port);
    if (port < 0) throw ServiceError("cannot listen on " + settings.bind + " port " + std::to_string(settings.port));
    std::printf("tarvo serve: listening on http://%s:%d/\n", settings.bind.c_str(), port);
    std::fflush(stdout);
    if (!server.Listen() && !signals.Received()) throw ServiceError("the service stopped listening");
}

}  // namespace tarvo::cli
