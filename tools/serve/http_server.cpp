#include "tools/serve/http_server.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "tools/serve/http_errors.h"
#include "tools/serve/http_session.h"
#include "tools/serve/http_site.h"
#include "tools/serve/service_error.h"

namespace tarvo::cli {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Threads that read and write every connection. Parsing a head and writing
// an answer take microseconds; the engines' work is on their own threads.
constexpr int kIoThreads = 2;
// Connections the system may hold ready before they are accepted: the I/O
// threads accept at once, so this only has to take a burst of clients
// connecting together, well beyond what the engines and a full queue hold.
constexpr int kBacklog = 1024;
// After a failed accept (most often no descriptor or memory left) the next
// waits this long instead of failing again at once.
constexpr std::chrono::milliseconds kAcceptPause{100};
// The stop waits at most this long for the open connections: a request
// being read has its read deadline, then its engine and its write deadline.
constexpr std::chrono::milliseconds kStopBound{30000};

/// What a connection beyond the limit is told before it is closed.
std::string TooManyConnections() {
    const std::string body =
        HttpError(503, "Busy", "the service has as many connections open as it takes; try again shortly").Answer().body;
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Access-Control-Allow-Origin: *\r\nRetry-After: 1\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

struct HttpServer::Library {
    // The site outlives the context, whose handlers hold the sessions.
    HttpSite site;
    net::io_context context{kIoThreads};
    // Keeps the I/O threads running while the engines work and no read or
    // write is pending; Stop ends them.
    net::executor_work_guard<net::io_context::executor_type> work{context.get_executor()};
    tcp::acceptor acceptor{net::make_strand(context)};
    net::steady_timer pause{acceptor.get_executor()};
    std::atomic<bool> running{false};
    const std::string tooMany = TooManyConnections();

    void Accept() {
        acceptor.async_accept(net::make_strand(context), [this](boost::system::error_code error, tcp::socket socket) {
            if (!acceptor.is_open()) return;
            // A connection reset before it was taken: the next one.
            if (error == net::error::connection_aborted) return Accept();
            if (error) {
                pause.expires_after(kAcceptPause);
                pause.async_wait([this](boost::system::error_code waited) {
                    if (!waited) Accept();
                });
                return;
            }
            // An answer's head and body may be written apart; without this
            // the body would wait for the client's delayed acknowledgement.
            socket.set_option(tcp::no_delay(true), error);
            if (site.connections.Count() >= site.limits.maxConnections) {
                Refuse(std::move(socket));
            } else {
                std::make_shared<HttpSession>(std::move(socket), site)->Start();
            }
            Accept();
        });
    }

    /// Tells a connection beyond the limit so, if its socket takes the few
    /// bytes at once, and closes it without reading.
    void Refuse(tcp::socket socket) {
        boost::system::error_code error;
        socket.non_blocking(true, error);
        socket.write_some(net::buffer(tooMany), error);
        socket.shutdown(tcp::socket::shutdown_send, error);
        socket.close(error);
    }
};

HttpServer::HttpServer(const HttpLimits& limits, bool quiet) : m_library(std::make_unique<Library>()) {
    m_library->site.limits = limits;
    m_library->site.quiet = quiet;
}

HttpServer::~HttpServer() = default;

void HttpServer::Get(const std::string& path, HttpHandler handler) {
    m_library->site.handlers[path] = std::move(handler);
}

void HttpServer::GetUnder(const std::string& prefix, HttpHandler handler) {
    m_library->site.prefixHandlers[prefix] = std::move(handler);
}

void HttpServer::GetOrPost(const std::string& path, HttpHandler handler) {
    Get(path, std::move(handler));
    m_library->site.bodyPaths.insert(path);
}

void HttpServer::GetOrPostUnder(const std::string& prefix, HttpHandler handler) {
    GetUnder(prefix, std::move(handler));
    m_library->site.bodyPrefixes.insert(prefix);
}

bool HttpServer::Mount(const std::string& prefix, const std::string& folder) {
    return m_library->site.files.Mount(prefix, folder);
}

int HttpServer::Bind(const std::string& address, int port) {
    const std::string where = address + " port " + std::to_string(port);
    boost::system::error_code error;
    tcp::resolver resolver(m_library->context);
    const tcp::resolver::results_type found =
        resolver.resolve(address, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty()) throw ServiceError("cannot listen on " + where + ": no such address");
    const tcp::endpoint endpoint = found.begin()->endpoint();
    tcp::acceptor& acceptor = m_library->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Lets a restarted service take its port at once while connections of
    // the last one linger in TIME_WAIT; a socket still listening there keeps
    // it (no SO_REUSEPORT: two services never share a port).
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (error == net::error::address_in_use)
        throw ServiceError("cannot listen on " + where + ": address already in use");
    if (!error) acceptor.listen(kBacklog, error);
    if (error) throw ServiceError("cannot listen on " + where + ": " + error.message());
    return acceptor.local_endpoint().port();
}

void HttpServer::Listen() {
    Library& library = *m_library;
    net::post(library.acceptor.get_executor(), [&library] { library.Accept(); });
    const auto run = [&library] {
        while (true) {
            try {
                library.context.run();
                return;
            } catch (const std::exception& e) {
                // A handler that failed (out of memory) loses its connection,
                // not the service.
                std::fprintf(stderr, "tarvo serve: %s\n", e.what());
            }
        }
    };
    library.running = true;
    std::vector<std::thread> threads;
    for (int i = 1; i < kIoThreads; ++i) threads.emplace_back(run);
    run();
    for (std::thread& thread : threads) thread.join();
}

bool HttpServer::IsRunning() const { return m_library->running; }

void HttpServer::Stop() {
    Library& library = *m_library;
    library.site.stopping = true;
    net::post(library.acceptor.get_executor(), [&library] {
        boost::system::error_code error;
        library.acceptor.close(error);
        library.pause.cancel();
    });
    for (const std::shared_ptr<HttpSession>& session : library.site.connections.Open()) session->Stop();
    library.site.connections.WaitUntilNone(kStopBound);
    library.context.stop();
}

}  // namespace tarvo::cli
