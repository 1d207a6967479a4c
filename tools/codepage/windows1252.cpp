/*
 * Converts names between UTF-8 and Windows-1252. Towards the code page, Decode reads one character
 * at a time and each character or malformed piece yields exactly one byte: its own, a base letter,
 * a space or '?'. Back again, each byte becomes one code point that AppendUtf8 encodes. Both
 * directions search the same table for the range 0x80 to 0x9F, so an entry changed there changes
 * both.
 */
#include "tools/codepage/windows1252.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvo::codepage {

namespace {

/// The characters that Windows-1252 puts at 0x80 to 0x9F, by their byte.
struct Special {
    char32_t codePoint;
    unsigned char byte;
};
// 27 of the 32 bytes are listed; 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character.
constexpr std::array<Special, 27> kSpecials{{
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
    {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
    {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
}};

/// Base letters of U+0100 to U+017F (Latin Extended-A), one per code point.
constexpr std::string_view kLatinExtendedA =
    "AaAaAa"
    "CcCcCcCc"
    "DdDd"
    "EeEeEeEeEe"
    "GgGgGgGg"
    "HhHh"
    "IiIiIiIiIi"
    "Ii"
    "Jj"
    "Kkk"
    "LlLlLlLlLl"
    "NnNnNnnNn"
    "OoOoOo"
    "Oo"
    "RrRrRr"
    "SsSsSsSs"
    "TtTtTt"
    "UuUuUuUuUuUu"
    "Ww"
    "YyY"
    "ZzZzZz"
    "s";
// Transliterate indexes the string by code point less 0x100, so a letter too few or too many would
// shift those after it.
static_assert(kLatinExtendedA.size() == 0x80);

// Writes at most three bytes, so c must stay below 0x10000; the characters of kSpecials do. U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char Transliterate(char32_t c) {
    // U+0141 (Ł) gives index 65, an 'L'.
    if (c >= 0x100 && c < 0x180) return kLatinExtendedA[c - 0x100];
    switch (c) {
        case 0x0218:
            return 'S';  // Ș and ș, Ț and ț (comma below)
        case 0x0219:
            return 's';
        case 0x021A:
            return 'T';
        case 0x021B:
            return 't';
        default:
            return '?';
    }
}

/// Decodes one UTF-8 character at `pos` and moves past it; nothing (and one
/// byte on) for a malformed sequence.
bool Decode(const std::string& text, std::size_t& pos, char32_t& c) {
    // char may be signed, so bytes from 0x80 up are made unsigned before they are compared.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    if (lead < 0x80) {
        c = lead;
        length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
        c = lead & 0x1F;
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        c = lead & 0x0F;
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        c = lead & 0x07;
        length = 4;
    } else {
        ++pos;
        return false;
    }
    // The text ends inside the sequence, so the bytes it lacks must not be read.
    if (pos + static_cast<std::size_t>(length) > text.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read again on
            // its own: E2 41 42 becomes "?AB".
            ++pos;
            return false;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Smallest code point allowed for each length, which refuses overlong forms: C0 80 decodes to
    // 0, below 0x80. Here pos has already passed the whole sequence, so such a form costs one '?'.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    pos += static_cast<std::size_t>(length);
    return c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
    std::string result;
    result.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        if (!Decode(utf8, pos, c)) {
            result += '?';
        } else if (c < 0x20 || c == 0x7F) {
            result += ' ';
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            // From 0xA0 to 0xFF the byte equals the code point, as it does in ASCII.
            result += static_cast<char>(c);
        } else {
            // The base letter is only a fallback that a table entry replaces: Š (U+0160) starts as
            // 'S' and ends as 0x8A.
            char byte = Transliterate(c);
            for (const Special& special : kSpecials) {
                if (special.codePoint == c) byte = static_cast<char>(special.byte);
            }
            result += byte;
        }
    }
    return result;
}

std::string FromWindows1252(const std::string& bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        char32_t c = value;
        // Bytes outside this range already equal their code points.
        if (value >= 0x80 && value < 0xA0) {
            c = U'?';  // the five bytes the code page leaves unassigned
            for (const Special& special : kSpecials) {
                if (special.byte == value) c = special.codePoint;
            }
        }
        AppendUtf8(result, c);
    }
    return result;
}

}  // namespace tarvo::codepage
