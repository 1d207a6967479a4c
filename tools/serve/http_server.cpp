#include "tools/serve/http_server.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

#include <httplib.h>

#include "tools/json/compact_text.h"
#include "tools/serve/http_errors.h"

namespace tarvo::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kJson[] = "application/json; charset=utf-8";
// Requests are GETs with their parameters in the address; a body is not read
// beyond this.
constexpr std::size_t kLargestBody = 64 * 1024;
constexpr int kReadSeconds = 5;
constexpr int kWriteSeconds = 10;
// Requests answered over one connection before it is closed. httplib's own
// default of 5 made a busy client connect anew every fifth request, each
// time waiting for a pool thread: much of the slowest answers' time.
constexpr std::size_t kRequestsPerConnection = 1000;

thread_local std::optional<Clock::time_point> requestStart;

void Answer(httplib::Response& response, HttpAnswer&& answer) {
    response.status = answer.status;
    for (auto& [name, value] : answer.headers) response.set_header(name, value);
    // Moved, not copied as set_content would: a route's text is tens of
    // kilobytes.
    response.body = std::move(answer.body);
    response.set_header("Content-Type", answer.contentType);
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

}  // namespace

struct HttpServer::Library {
    httplib::Server server;
};

HttpServer::HttpServer(std::size_t threads, bool quiet) : m_library(std::make_unique<Library>()) {
    httplib::Server& server = m_library->server;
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
        const HttpError error = Refused(request, response.status);
        response.status = error.Status();
        response.set_content(json::CompactText(error.Body()), kJson);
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
}

HttpServer::~HttpServer() = default;

void HttpServer::Get(const std::string& path, Handler handler) {
    m_library->server.Get(path,
                          [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
                              Answer(response, handler(HttpRequest{request.method, request.path, request.params}));
                          });
}

bool HttpServer::Mount(const std::string& prefix, const std::string& folder) {
    return m_library->server.set_mount_point(prefix, folder);
}

int HttpServer::Bind(const std::string& address, int port) {
    httplib::Server& server = m_library->server;
    if (port == 0) return server.bind_to_any_port(address);
    return server.bind_to_port(address, port) ? port : -1;
}

bool HttpServer::Listen() { return m_library->server.listen_after_bind(); }

bool HttpServer::IsRunning() const { return m_library->server.is_running(); }

void HttpServer::Stop() { m_library->server.stop(); }

}  // namespace tarvo::cli
