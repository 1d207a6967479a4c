#include "tools/tarvo/serve_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>
#include <malloc.h>
#include <CLI/CLI.hpp>

#include "tools/codepage/windows1252.h"
#include "tools/json/compact_text.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/engine_pool.h"
#include "tools/tarvo/engine_texts.h"
#include "tools/tarvo/http_errors.h"
#include "tools/tarvo/map_page.h"
#include "tools/tarvo/service_endpoints.h"
#include "tools/tarvo/stop_signals.h"

namespace tarvo::cli {

namespace {

using Endpoint = std::function<std::string(const HttpParameters::Values&, EngineWorker&)>;
using Clock = std::chrono::steady_clock;

constexpr char kJson[] = "application/json; charset=utf-8";
// A request waits at most this long for an engine before it is turned away.
constexpr std::chrono::seconds kLongestWait{30};
// Requests are GETs with their parameters in the address; a body is not read
// beyond this.
constexpr std::size_t kLargestBody = 64 * 1024;
constexpr int kReadSeconds = 5;
constexpr int kWriteSeconds = 10;
// Debian's libjs-leaflet, served to the map page: the page works offline.
constexpr char kLeafletFolder[] = "/usr/share/javascript/leaflet";
// Threads beyond the engines and the queue answer "busy" at once instead of
// leaving the connection unanswered.
constexpr std::size_t kSpareThreads = 4;
// Requests answered over one connection before it is closed. httplib's own
// default of 5 made a busy client connect anew every fifth request, each
// time waiting for a pool thread: much of the slowest answers' time.
constexpr std::size_t kRequestsPerConnection = 1000;
// Blocks from this size up are given back to the system when freed.
constexpr int kLargeBlock = 128 * 1024;
// Free memory an arena keeps at its top instead of giving it back.
constexpr int kKeptTop = 8 * 1024 * 1024;

thread_local std::optional<Clock::time_point> requestStart;

void AnswerError(httplib::Response& response, const HttpError& error) {
    response.status = error.Status();
    response.set_content(json::CompactText(error.Body()), kJson);
}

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
httplib::Server::Handler Serving(EnginePool& pool, Endpoint endpoint) {
    return [&pool, endpoint = std::move(endpoint)](const httplib::Request& request, httplib::Response& response) {
        try {
            // The answer's text is made on the engine's thread too, where
            // the answer's memory was taken.
            std::string text;
            if (!pool.Run([&](EngineWorker& worker) { text = endpoint(request.params, worker); })) {
                response.set_header("Retry-After", "1");
                throw HttpError(503, "Busy", "every engine is busy and the queue is full; try again shortly");
            }
            // Moved, not copied as set_content would: a route's text is
            // tens of kilobytes.
            response.body = std::move(text);
            response.set_header("Content-Type", kJson);
        } catch (const HttpError& e) {
            AnswerError(response, e);
        } catch (const RouteQueries::xQuery& e) {
            AnswerError(response, FromQuery(e));
        } catch (const CommandError& e) {
            AnswerError(response, HttpError::BadRequest("BadRequest", e.what()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvo serve: %s %s: %s\n", request.method.c_str(), request.path.c_str(),
                         InPlainWords(e).c_str());
            AnswerError(response, HttpError(500, "EngineFailure", "the engine failed on this request"));
        }
    };
}

/// What httplib refused before any endpoint saw the request.
HttpError Refused(const httplib::Request& request, int status) {
    switch (status) {
        case 404:
            return HttpError(404, "UnknownEndpoint", "there is nothing at " + request.path);
        case 413:
            return HttpError(413, "BadHttp", "the request is larger than " + std::to_string(kLargestBody) + " bytes");
        case 414:
            return HttpError(
                414, "BadHttp",
                "the address is longer than " + std::to_string(CPPHTTPLIB_REQUEST_URI_MAX_LENGTH) + " bytes");
        default:
            return HttpError(status, "BadHttp",
                             "the request is not one this service reads (HTTP status " + std::to_string(status) + ")");
    }
}

void Configure(httplib::Server& server, EnginePool& pool, std::size_t threads, bool quiet) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(kLargestBody);
    server.set_read_timeout(kReadSeconds, 0);
    server.set_write_timeout(kWriteSeconds, 0);
    server.set_keep_alive_timeout(2);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    // An answer's head and body are written apart; without this the body
    // waits for the client's delayed acknowledgement (some 40 ms).
    server.set_tcp_nodelay(true);
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Whatever httplib refuses itself (an unknown path, an address too long)
    // is answered as the endpoints answer.
    const httplib::Server::HandlerWithResponse answered = [](const httplib::Request& request,
                                                             httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        AnswerError(response, Refused(request, response.status));
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(answered);
    if (!quiet) {
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            const double ms =
                requestStart ? std::chrono::duration<double, std::milli>(Clock::now() - *requestStart).count() : 0.0;
            requestStart.reset();
            std::fprintf(stderr, "%s %s %d %.1f ms\n", request.method.c_str(), request.path.c_str(), response.status,
                         ms);
        });
    }
    const std::pair<const char*, Endpoint> endpoints[] = {
        {"/health", endpoints::Health}, {"/route", endpoints::Route},         {"/table", endpoints::Table},
        {"/trip", endpoints::Trip},     {"/isochrone", endpoints::Isochrone}, {"/nearest", endpoints::Nearest},
        {"/places", endpoints::Places}, {"/network", endpoints::Network},
    };
    for (const auto& [path, endpoint] : endpoints) server.Get(path, Serving(pool, endpoint));
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(MapPage(), "text/html; charset=utf-8");
    });
    if (!server.set_mount_point("/leaflet", kLeafletFolder)) {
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

void ServeCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("--bind", m_bind, "The address to listen on")->capture_default_str();
    app.add_option("--port", m_port, "The port to listen on; 0 picks a free one, named on the first line of output")
        ->capture_default_str()
        ->check(WholeNumberBetween(0, 65535));
    app.add_option("--threads", m_threads, "Engines, each answering one request at a time")
        ->capture_default_str()
        ->check(WholeNumberBetween(1, 64));
    app.add_option("--queue", m_queue, "Requests that may wait for an engine; more are answered 503")
        ->capture_default_str()
        ->check(WholeNumberBetween(0, 256));
    app.add_flag("--quiet", m_quiet, "No access log on standard error");
}

bool ServeCommand::Run() {
    BoundArenas(m_threads);
    // Signals are blocked before any thread starts, so that each thread
    // inherits the mask and only the waiter takes them. A signal that comes
    // while the engines open stops the service as soon as it listens.
    std::atomic<bool> ended{false};
    httplib::Server server;
    const StopSignals signals([&server, &ended] {
        while (!server.is_running() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    });
    const struct Ending {
        std::atomic<bool>& ended;
        ~Ending() { ended = true; }
    } ending{ended};
    EnginePool pool(m_network, m_threads, m_queue, kLongestWait);
    Configure(server, pool, m_threads + m_queue + kSpareThreads, m_quiet);
    const int port =
        m_port == 0 ? server.bind_to_any_port(m_bind) : (server.bind_to_port(m_bind, m_port) ? m_port : -1);
    if (port < 0) throw CommandError("cannot listen on " + m_bind + " port " + std::to_string(m_port));
    std::printf("tarvo serve: listening on http://%s:%d/\n", m_bind.c_str(), port);
    std::fflush(stdout);
    if (!server.listen_after_bind() && !signals.Received()) throw CommandError("the service stopped listening");
    return true;
}

}  // namespace tarvo::cli
