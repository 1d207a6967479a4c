#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tools/serve/http_answer.h"

namespace tarvo::cli {

/// The HTTP layer of the service, and the only code that knows the HTTP
/// library: a pool of threads reading GET requests, each handed to the
/// handler of its path and answered with what the handler returns. Whatever
/// the layer refuses itself (an unknown path, an address or a body too long,
/// bad HTTP) is answered as a JSON error like the endpoints' own.
class HttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    /// threads read and answer requests; quiet leaves out the access log on
    /// standard error.
    HttpServer(std::size_t threads, bool quiet);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Hands the GETs of path to the handler; a path ending in ".*" takes
    /// every path that begins with what stands before it.
    void Get(const std::string& path, Handler handler);
    /// Serves the files of folder under prefix; false when the folder is not
    /// there.
    bool Mount(const std::string& prefix, const std::string& folder);

    /// The port listened on (the free one picked for port 0), or -1 when
    /// the address cannot be bound.
    int Bind(const std::string& address, int port);
    /// Answers requests until Stop; false when listening failed.
    bool Listen();
    bool IsRunning() const;
    /// Stops listening; the requests in flight are answered first.
    void Stop();

private:
    struct Library;
    std::unique_ptr<Library> m_library;
};

}  // namespace tarvo::cli
