/*
 * Routes each write into one member of the pending line, chosen by the field selected last.
 * Numbers are stored as values in fields 1 to 4 and printed as text in field 6, while strings go
 * through the filter, if any, and then to a text field. EndLine stores the line and goes back to
 * field 0, so a writer must select its field again on every new line.
 */
#include "tarvo/routetext/route_text_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tarvo {

namespace {

/// The bytes of a filtered text up to its terminating zero byte.
std::string UpToZero(const TextData& text) {
    const unsigned char* bytes = text.bytes();
    if (bytes == nullptr) return {};
    // The search is bounded by the length, so a text without a zero byte is taken whole; the bytes
    // 'A', 'B', 0 give "AB".
    const void* zero = std::memchr(bytes, 0, text.length());
    const std::size_t n =
        zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : text.length();
    return std::string(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

// The format and its arguments matter only in field 6; fields 0, 5 and 7 drop the number.
TextSink& RouteTextOutput::WriteNumber(float value, const char* format, ...) {
    switch (m_field) {
        case 1:
            m_pending.distanceSoFar = value;
            break;
        case 2:
            m_pending.legDistance = value;
            break;
        case 3:
            m_pending.timeSoFar = value;
            break;
        case 4:
            m_pending.legTime = value;
            break;
        case 6: {
            // The longest result, the largest negative float under "%.1f", takes 42 characters, so
            // 64 bytes hold any number written here.
            char buffer[64];
            va_list arguments;
            va_start(arguments, format);
            std::vsnprintf(buffer, sizeof buffer, format, arguments);
            va_end(arguments);
            m_pending.directions += buffer;
            break;
        }
        default:
            break;
    }
    return *this;
}

TextSink& RouteTextOutput::Write(std::uint16_t value) {
    return WriteNumber(static_cast<float>(value), "%u", static_cast<unsigned>(value));
}

TextSink& RouteTextOutput::Write(int value) { return WriteNumber(static_cast<float>(value), "%d", value); }

// In field 6 the value 12.34 is appended as "12.3"; in field 2 it is stored unrounded as the leg
// distance.
TextSink& RouteTextOutput::Write(float value) { return WriteNumber(value, "%.1f", static_cast<double>(value)); }

// A single character goes in as it is, without passing the filter.
TextSink& RouteTextOutput::Write(char c) {
    AppendText(std::string(1, c));
    return *this;
}

// The text must not be null, with or without a filter, as its length is taken up to its zero byte.
TextSink& RouteTextOutput::Write(const char* text) {
    if (m_filter == nullptr) {
        AppendText(text);
        return *this;
    }
    TextData data;
    data.assign(text, std::strlen(text));
    AppendText(UpToZero(m_filter->filter(data)));
    return *this;
}

TextSink& RouteTextOutput::Write(const TextData& text) {
    AppendText(UpToZero(m_filter ? m_filter->filter(text) : text));
    return *this;
}

TextSink& RouteTextOutput::WriteLiteral(const std::string& text) {
    if (m_filter == nullptr) {
        AppendText(text);
        return *this;
    }
    // The filter passes a byte after the literal code through unchanged.
    std::string escaped;
    // Bytes from 0x80 up would be read as codes by the filter, so each gets the literal code in
    // front: 0x41 0xE9 becomes 0x41 0x83 0xE9.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) escaped += static_cast<char>(0x83);
        escaped += c;
    }
    return Write(escaped);
}

void RouteTextOutput::AppendText(const std::string& text) {
    switch (m_field) {
        case 0:
            m_pending.text += text;
            break;
        case 5:
            // A road must arrive in a single write, since a second one would discard the first.
            m_pending.road = text;
            break;
        case 6:
            m_pending.directions += text;
            break;
        case 7:
            m_pending.extra += text;
            break;
        default:
            break;
    }
}

void RouteTextOutput::EndLine() {
    FlushLine();
    ResetLineState();
}

// Unlike EndLine, this leaves the selected field as it was.
void RouteTextOutput::FlushLine() {
    m_target.push_back(m_pending);
    m_pending.Reset();
}

}  // namespace tarvo
