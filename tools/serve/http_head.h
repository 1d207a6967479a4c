#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/serve/http_errors.h"

namespace tarvo::cli {

/// What the service takes from a request's head, read whole and checked
/// before anything of it is kept.
struct HttpHead {
    std::string method;     ///< as sent, for the log and the method's check
    std::string target;     ///< as sent, to be decoded
    unsigned version = 11;  ///< 10 or 11
    bool head = false;      ///< HEAD: answered as GET, without the body
    bool get = false;
    bool post = false;
    /// A POST's body length from its one Content-Length; 0 for others.
    std::uint64_t contentLength = 0;
    /// The client waits for "100 Continue" before it sends the body.
    bool expectContinue = false;
    bool keepAlive = false;  ///< the client keeps the connection for more
};

/// Where a head ends in data (the byte after its empty line), or npos. A
/// bare line feed ends it too, for ReadHead to refuse rather than the
/// connection to wait for a line end that never comes.
std::size_t HeadEnd(std::string_view data);

/// What data that holds no head end within limit bytes is refused with:
/// 414 when its first line alone is too long, 431 when its fields make it so.
HttpError HeadTooLarge(std::string_view data, std::size_t limit);

/// Reads a whole head, its empty line included, into read: as far as it
/// goes when it is refused, for the log and the answer's version.
/// @throws HttpError 400 BadHttp for a head that is not HTTP/1.0 or 1.1
///         (a field malformed, folded or holding a control byte), no Host
///         in HTTP/1.1 or two, or a body announced in any way but a single
///         Content-Length (of 0 but for a POST): a body is read only where
///         its length is known, so that none can be taken for the next
///         request on the connection.
void ReadHead(std::string_view text, HttpHead& read);

}  // namespace tarvo::cli
