#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "tools/serve/http_site.h"

namespace tarvo::cli {

class HttpError;
struct HttpHead;

/// One connection, from its accept to its close: it reads one request's
/// head at a time into a buffer no larger than the head's limit, checks it
/// whole before anything of it is kept, hands it to its path's handler and
/// writes the answer back, all on the connection's strand. Only a POST's
/// body is read, whole, within its limit and to the path that takes one:
/// any other request announcing a body is refused and the connection
/// closed, so that no body is taken for the next request.
/// Every wait has its deadline: the idle one for a request's first byte,
/// the read one from there to the head's end, the write one for the answer.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpSite& site);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    /// Counts the connection open and waits for its first request.
    void Start();
    /// The server stops (from any thread): a connection waiting idle for a
    /// request, with none arriving, is closed; one being read or answered
    /// finishes, and its answer says Connection: close.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;

    void AwaitRequest();
    void OnRead(boost::beast::error_code error, std::size_t bytes);
    /// Reads on until the buffer holds the head's end, within the limit.
    void GatherHead();
    void Parse(std::size_t headSize);
    /// A POST to a path that takes one: its body, then the dispatch.
    void ReadBody(const std::string& target, const HttpHead& read);
    /// What the answer and the log take from the head read.
    void Take(const HttpHead& read);
    /// The request checked and parsed: to its handler, a file or a 404.
    void Dispatch(const std::string& target);
    /// A request the HTTP layer refuses: the error, then the connection is
    /// closed, since what follows in it cannot be trusted to be a request.
    void Refuse(const HttpError& error);
    void Answer(HttpAnswer answer);
    void OnWritten(boost::beast::error_code error, std::size_t bytes);
    /// Ends the connection: sends the end, drops what the client still
    /// sends for a short while, then closes.
    void Close();
    void Drain();

    HttpSite& m_site;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> m_answer;
    /// Waiting for the first byte of a request, under the idle deadline.
    bool m_idle = false;
    bool m_keepAlive = false;
    /// A HEAD request: answered without the body.
    bool m_head = false;
    /// A POST's body, read whole.
    std::string m_body;
    unsigned m_version = 11;
    std::size_t m_requests = 0;
    /// Bytes dropped while closing.
    std::size_t m_drained = 0;
    /// For the access log: the request's method and path, "-" when unread.
    std::string m_method;
    std::string m_path;
    Clock::time_point m_started;
};

}  // namespace tarvo::cli
