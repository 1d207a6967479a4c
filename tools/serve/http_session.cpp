#include "tools/serve/http_session.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/write.hpp>

#include "tools/serve/http_errors.h"
#include "tools/serve/http_head.h"
#include "tools/serve/http_target.h"

namespace tarvo::cli {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// After the stop, a connection waiting for its next request waits this
// long more for one already on its way, which is then answered.
constexpr std::chrono::milliseconds kStopGrace{200};
// A connection being closed reads and drops what its client still sends for
// this long, and this much at most (bytes), before it is closed.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::size_t kMostDrained = 64 * 1024;

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, HttpSite& site)
    : m_site(site), m_stream(std::move(socket)), m_buffer(site.limits.headBytes) {}

HttpSession::~HttpSession() { m_site.connections.Remove(this); }

void HttpSession::Start() {
    m_site.connections.Add(shared_from_this());
    net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->AwaitRequest(); });
}

void HttpSession::Stop() {
    net::post(m_stream.get_executor(), [self = shared_from_this()] {
        if (!self->m_idle) return;
        beast::error_code error;
        // A request already in the socket's buffer is read and answered.
        if (self->m_stream.socket().available(error) == 0 || error) self->m_stream.cancel();
    });
}

void HttpSession::AwaitRequest() {
    m_method = "-";
    m_path = "-";
    m_version = 11;
    m_head = false;
    if (m_buffer.size() > 0) {
        // The next request came with the last one.
        m_idle = false;
        m_stream.expires_after(m_site.limits.readTime);
        GatherHead();
        return;
    }
    m_idle = true;
    m_stream.expires_after(m_site.stopping ? kStopGrace : m_site.limits.idleTime);
    m_stream.async_read_some(m_buffer.prepare(std::min(m_site.limits.readBytes, m_site.limits.headBytes)),
                             beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
}

void HttpSession::OnRead(beast::error_code error, std::size_t bytes) {
    if (error == net::error::operation_aborted && m_idle && m_site.stopping) {
        // Woken by the stop: a last short wait for a request on its way.
        AwaitRequest();
        return;
    }
    // A deadline passed, the client closed or reset: nothing to answer.
    if (error) return Close();
    m_buffer.commit(bytes);
    if (m_idle) {
        m_idle = false;
        // The whole head from its first byte, however slowly it comes.
        m_stream.expires_after(m_site.limits.readTime);
    }
    GatherHead();
}

void HttpSession::GatherHead() {
    const std::size_t limit = m_site.limits.headBytes;
    const std::string_view data(static_cast<const char*>(m_buffer.data().data()), m_buffer.size());
    const std::string_view within = data.substr(0, limit);
    const std::size_t end = HeadEnd(within);
    if (end != std::string_view::npos) return Parse(end);
    if (data.size() >= limit) {
        m_started = Clock::now();
        return Refuse(HeadTooLarge(data, limit));
    }
    m_stream.async_read_some(m_buffer.prepare(std::min(m_site.limits.readBytes, limit - m_buffer.size())),
                             beast::bind_front_handler(&HttpSession::OnRead, shared_from_this()));
}

void HttpSession::Parse(std::size_t headSize) {
    m_started = Clock::now();
    HttpHead read;
    try {
        ReadHead(std::string_view(static_cast<const char*>(m_buffer.data().data()), headSize), read);
    } catch (const HttpError& e) {
        m_buffer.consume(headSize);
        Take(read);
        return Refuse(e);
    }
    m_buffer.consume(headSize);
    Take(read);
    m_body.clear();
    if (read.post) return ReadBody(read.target, read);
    if (!read.get && !read.head) {
        m_keepAlive = false;
        HttpAnswer answer = HttpError::BadHttp(405, "this service answers GET (and HEAD) requests only").Answer();
        answer.headers.emplace_back("Allow", "GET, HEAD");
        return Answer(std::move(answer));
    }
    m_keepAlive = read.keepAlive && ++m_requests < m_site.limits.requestsPerConnection;
    Dispatch(read.target);
}

void HttpSession::ReadBody(const std::string& target, const HttpHead& read) {
    const std::uint64_t length = read.contentLength;
    // Refused before any of the body is read; the connection is closed, as
    // what follows is the body's rest.
    HttpTarget path;
    try {
        path = ReadTarget(target);
    } catch (const HttpError& e) {
        return Refuse(e);
    }
    if (!m_site.TakesBody(path.path)) {
        m_keepAlive = false;
        HttpAnswer answer = HttpError::BadHttp(405,
                                               "only the route, table, trip and isochrone endpoints take "
                                               "a POST; this one answers GET (and HEAD) requests")
                                .Answer();
        answer.headers.emplace_back("Allow", "GET, HEAD");
        return Answer(std::move(answer));
    }
    if (length > m_site.limits.bodyBytes) {
        return Refuse(HttpError::BadHttp(
            413, "a request's body is at most " + std::to_string(m_site.limits.bodyBytes) + " bytes"));
    }
    m_keepAlive = read.keepAlive && ++m_requests < m_site.limits.requestsPerConnection;
    const auto size = static_cast<std::size_t>(length);
    const std::size_t buffered = std::min(size, m_buffer.size());
    m_body.assign(static_cast<const char*>(m_buffer.data().data()), buffered);
    m_buffer.consume(buffered);
    if (buffered == size) return Dispatch(target);
    m_body.resize(size);
    // Under the deadline of the request's head: a slow body is closed too.
    const auto readRest = [self = shared_from_this(), target, buffered, size] {
        net::async_read(self->m_stream, net::buffer(self->m_body.data() + buffered, size - buffered),
                        [self, target](beast::error_code error, std::size_t) {
                            if (error) return self->Close();
                            self->Dispatch(target);
                        });
    };
    if (!read.expectContinue || buffered > 0) return readRest();
    // A client that waits to be told to send its body is told so.
    static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
    net::async_write(m_stream, net::buffer(kContinue, sizeof kContinue - 1),
                     [self = shared_from_this(), readRest](beast::error_code error, std::size_t) {
                         if (error) return self->Close();
                         readRest();
                     });
}

void HttpSession::Take(const HttpHead& read) {
    if (!read.method.empty()) m_method = read.method;
    if (!read.target.empty()) m_path = read.target;
    m_version = read.version;
    m_head = read.head;
}

void HttpSession::Dispatch(const std::string& target) {
    HttpTarget read;
    try {
        read = ReadTarget(target);
    } catch (const HttpError& e) {
        return Refuse(e);
    }
    m_path = read.path;
    if (const HttpHandler* handler = m_site.HandlerOf(read.path)) {
        std::shared_ptr<HttpSession> self = shared_from_this();
        (*handler)(HttpRequest{m_method, read.path, std::move(read.values), std::move(m_body)},
                   [self](HttpAnswer answer) {
                       net::post(self->m_stream.get_executor(),
                                 [self, answer = std::move(answer)]() mutable { self->Answer(std::move(answer)); });
                   });
        return;
    }
    if (std::optional<HttpAnswer> file = m_site.files.Find(read.path)) return Answer(std::move(*file));
    Answer(HttpError(404, "UnknownEndpoint", "there is nothing at " + read.path).Answer());
}

void HttpSession::Refuse(const HttpError& error) {
    m_keepAlive = false;
    Answer(error.Answer());
}

void HttpSession::Answer(HttpAnswer answer) {
    http::response<http::string_body>& response = m_answer.emplace();
    response.version(m_version);
    response.result(static_cast<unsigned>(answer.status));
    response.set(http::field::content_type, answer.contentType);
    response.set(http::field::access_control_allow_origin, "*");
    for (const auto& [name, value] : answer.headers) response.set(name, value);
    response.body() = std::move(answer.body);
    response.keep_alive(m_keepAlive && !m_site.stopping);
    response.prepare_payload();
    // A HEAD's answer is the GET's without its body; its length is still told.
    if (m_head) response.body().clear();
    if (!m_site.quiet) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_started).count();
        std::fprintf(stderr, "%s %s %d %.1f ms\n", m_method.c_str(), m_path.c_str(), answer.status, ms);
    }
    m_stream.expires_after(m_site.limits.writeTime);
    http::async_write(m_stream, response, beast::bind_front_handler(&HttpSession::OnWritten, shared_from_this()));
}

void HttpSession::OnWritten(beast::error_code error, std::size_t) {
    const bool again = m_answer->keep_alive();
    m_answer.reset();
    if (error || !again) return Close();
    AwaitRequest();
}

void HttpSession::Close() {
    beast::error_code error;
    m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, error);
    if (error) return m_stream.close();
    // Closed at once with bytes unread (the rest of a refused request, a
    // request sent after Connection: close), the socket would send a reset,
    // which can make the client lose the answer it has not read yet. What
    // the client still sends is read and dropped for a short while first.
    m_buffer.clear();
    m_drained = 0;
    m_stream.expires_after(kLinger);
    Drain();
}

void HttpSession::Drain() {
    m_stream.async_read_some(m_buffer.prepare(std::min(m_site.limits.readBytes, m_site.limits.headBytes)),
                             [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                                 self->m_drained += bytes;
                                 if (error || self->m_drained > kMostDrained) return self->m_stream.close();
                                 self->Drain();
                             });
}

}  // namespace tarvo::cli
