#pragma once

#include <chrono>
#include <cstddef>

namespace tarvo::cli {

/// The hard limits of the HTTP layer, each enforced while a request is read
/// or answered, so that what one connection holds is bounded whatever its
/// client sends and however slowly.
struct HttpLimits {
    /// The request line and every header field together, with their line
    /// ends (bytes). A request's head is kept whole only within this. The
    /// largest table, 1000 sources and 1000 destinations as LON,LAT with six
    /// decimals, takes some 46 KB of request line.
    std::size_t headBytes = 64 * 1024;
    /// Read from a connection at a time (bytes): a connection holds as much
    /// of the head as its client sent, not the whole limit.
    std::size_t readBytes = 8192;
    /// A whole request's head, from its first byte: a client sending a byte
    /// at a time is closed at this deadline, not kept alive by each byte.
    std::chrono::milliseconds readTime{10000};
    /// A connection waiting for its next request, and a new one for its
    /// first.
    std::chrono::milliseconds idleTime{2000};
    /// Writing one answer.
    std::chrono::milliseconds writeTime{10000};
    /// Connections open at once; one more is refused at once with 503.
    std::size_t maxConnections = 10000;
    /// Requests answered over one connection before it is closed.
    std::size_t requestsPerConnection = 1000;
    /// A POST's body (a request's changes, bytes), read whole under the read
    /// deadline before the request is handed on; a larger one is refused
    /// with 413 before any of it is read.
    std::size_t bodyBytes = 256 * 1024;
};

}  // namespace tarvo::cli
