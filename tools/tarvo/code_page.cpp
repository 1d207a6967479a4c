/*
 * Converts text between Windows-1252 and UTF-8 through Unicode code points. One table serves both
 * ways: indexed by byte when decoding, searched by code point when encoding. What has no
 * counterpart becomes '?' instead of stopping the conversion.
 */
#include "tools/tarvo/code_page.h"

#include <array>
#include <cstdint>

namespace tarvo::cli {

namespace {

// Code points of bytes 0x80 to 0x9F; 0 marks the five bytes without one.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte value is itself the code point.
char32_t CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Three bytes reach 0xFFFF, enough for every table entry: byte 0x80 is 0x20AC and comes
        // out as E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string FromWindows1252(const std::string& bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        const char32_t c = CodePoint(byte);
        AppendUtf8(out, c == 0 ? U'?' : c);
    }
    return out;
}

std::string ToWindows1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // Checking the end here keeps the loop below inside the string; only one byte is skipped,
        // so reading resumes at the next.
        if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For C3 A9, C3 & 1F is 3, and 3 << 6 |
        // 29 gives E9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += static_cast<std::size_t>(length);
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            // The table's 0 entries cannot match, since code point 0 took the branch above.
            for (std::size_t k = 0; k < kHighControls.size(); ++k) {
                if (kHighControls[k] == c) byte = static_cast<char>(0x80 + k);
            }
        }
        out += byte;
    }
    return out;
}

}  // namespace tarvo::cli
