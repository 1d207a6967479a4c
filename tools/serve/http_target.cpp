/*
 * Reads a request's target into a decoded path and its decoded query parameters. ReadTarget cuts
 * the raw text at '?', '&' and '=' first and passes each piece to Decoded, so an escaped separator
 * such as %26 stays part of its name or value.
 */
#include "tools/serve/http_target.h"

#include "tools/serve/http_errors.h"

namespace tarvo::cli {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decoded(std::string_view text, bool plusIsSpace) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape cut short by the end of the text counts as a bad digit: "%4" has no low
            // digit and is refused.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                throw HttpError::BadHttp(400, "the address has a % not followed by two hexadecimal digits");
            // For %41 this is 4 * 16 + 1 = 65, the letter A.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            // A %2B was decoded in the branch above, so it stays a plus.
            c = ' ';
        }
        // As unsigned, bytes from 0x80 up are not negative and pass the check below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            throw HttpError::BadHttp(400, "the address holds a control character (" +
                                              std::string(byte == 0 ? "NUL" : "below a space or DEL") + ")");
        decoded += c;
    }
    return decoded;
}

}  // namespace

HttpTarget ReadTarget(std::string_view target) {
    if (target.empty() || target.front() != '/')
        throw HttpError::BadHttp(400, "the request's target is not a path beginning with /");
    const std::size_t mark = target.find('?');
    HttpTarget read{Decoded(target.substr(0, mark), false), {}};
    if (mark == std::string_view::npos) return read;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            const std::string_view name = pair.substr(0, equals);
            // Only the first '=' divides: "a=b=c" gives a the value "b=c", and "a" alone has an
            // empty value.
            const std::string_view value = equals == std::string_view::npos ? "" : pair.substr(equals + 1);
            read.values.emplace(Decoded(name, true), Decoded(value, true));
        }
        if (end == std::string_view::npos) break;
        query.remove_prefix(end + 1);
    }
    return read;
}

}  // namespace tarvo::cli
