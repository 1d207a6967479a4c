#include "tools/serve/http_head.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

namespace tarvo::cli {

namespace http = boost::beast::http;

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::size_t HeadEnd(std::string_view data) {
    const std::size_t crlf = data.find("\r\n\r\n");
    const std::size_t lf = data.find("\n\n");
    std::size_t end = crlf == std::string_view::npos ? std::string_view::npos : crlf + 4;
    if (lf != std::string_view::npos) end = std::min(end, lf + 2);
    return end;
}

HttpError HeadTooLarge(std::string_view data, std::size_t limit) {
    if (data.substr(0, limit).find('\n') == std::string_view::npos)
        return HttpError::BadHttp(414, "the request line is longer than " + std::to_string(limit) + " bytes");
    return HttpError::BadHttp(
        431, "the request line and header fields are larger than " + std::to_string(limit) + " bytes in all");
}

void ReadHead(std::string_view text, HttpHead& read) {
    // A field folded onto a line of its own: the parser would join it to
    // the field before, where a proxy in front may have read it otherwise.
    if (text.find("\n ") != std::string_view::npos || text.find("\n\t") != std::string_view::npos)
        throw HttpError::BadHttp(400, "a header field is folded onto a further line");
    http::request_parser<http::empty_body> parser;
    // The whole head is there, within the service's own limit.
    parser.header_limit(static_cast<std::uint32_t>(text.size()));
    parser.eager(false);
    // A POST's body is read by the session, within its own limit, not by
    // the parser: the parser's limit on it would refuse a large one as
    // malformed.
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(text.data(), text.size()), error);
    if (error || !parser.is_header_done())
        throw HttpError::BadHttp(400, "the request is not HTTP this service reads: " + error.message());
    const http::request<http::empty_body>& request = parser.get();
    read.method = std::string(request.method_string());
    read.target = std::string(request.target());
    if (request.version() != 10 && request.version() != 11)
        throw HttpError::BadHttp(400, "this service speaks HTTP/1.1 and HTTP/1.0 only");
    read.version = request.version();
    const std::size_t hosts = request.count(http::field::host);
    if (hosts > 1 || (hosts == 0 && read.version == 11))
        throw HttpError::BadHttp(400, "an HTTP/1.1 request names its Host once");
    read.get = request.method() == http::verb::get;
    read.head = request.method() == http::verb::head;
    read.post = request.method() == http::verb::post;
    const std::size_t lengths = request.count(http::field::content_length);
    const bool oneLength = lengths == 1 && AllDigits(std::string(request[http::field::content_length]));
    if (read.post) {
        // The parser has read the length that its body waits for.
        if (request.count(http::field::transfer_encoding) > 0 || lengths > 1 || (lengths == 1 && !oneLength))
            throw HttpError::BadHttp(400, "a POST's body comes with one Content-Length, and not in chunks");
        if (oneLength) read.contentLength = parser.content_length().value_or(0);
        read.expectContinue = boost::beast::iequals(request[http::field::expect], "100-continue");
    } else if (!parser.is_done() || request.count(http::field::transfer_encoding) > 0 || lengths > 1 ||
               (lengths == 1 && !oneLength)) {
        throw HttpError::BadHttp(400, "this service reads no request body (one Content-Length of 0 at most)");
    }
    read.keepAlive = request.keep_alive();
}

}  // namespace tarvo::cli
