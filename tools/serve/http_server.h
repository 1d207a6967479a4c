#pragma once

#include <memory>
#include <string>

#include "tools/serve/http_answer.h"
#include "tools/serve/http_limits.h"

namespace tarvo::cli {

/// The HTTP layer of the service, and the only code that knows the HTTP
/// library: a few I/O threads serve every connection, each read and answered
/// within the limits, each request handed to its path's handler. Whatever
/// the layer refuses itself (an unknown path, a head too large, bad HTTP) is
/// answered as a JSON error like the endpoints' own.
class HttpServer {
public:
    /// quiet leaves out the access log on standard error.
    HttpServer(const HttpLimits& limits, bool quiet);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Before Listen only.
    void Get(const std::string& path, HttpHandler handler);
    /// Hands every path that begins with prefix to the handler, where no
    /// handler of the whole path is; the longest prefix first. Before Listen
    /// only.
    void GetUnder(const std::string& prefix, HttpHandler handler);
    /// The same, the handler taking POST requests with a body too (within
    /// the limit; HttpRequest::body). Before Listen only.
    void GetOrPost(const std::string& path, HttpHandler handler);
    void GetOrPostUnder(const std::string& prefix, HttpHandler handler);
    /// Serves the files of folder under prefix; false when the folder is not
    /// there. Before Listen only.
    bool Mount(const std::string& prefix, const std::string& folder);

    /// Takes the address, and returns the port (the free one picked for
    /// port 0). Another socket listening there is refused, not shared.
    /// @throws ServiceError when the address cannot be taken, with the
    ///         reason ("address already in use").
    int Bind(const std::string& address, int port);
    /// Answers requests until Stop.
    void Listen();
    bool IsRunning() const;
    /// From any thread but Listen's: takes no new connection, lets every
    /// request being read or answered finish within its deadlines (each
    /// answer saying Connection: close), closes the idle connections, and
    /// makes Listen return once none is open, or after a bound.
    void Stop();

private:
    struct Library;
    std::unique_ptr<Library> m_library;
};

}  // namespace tarvo::cli
