/*
 * Loads the token file into a single buffer and finds phrases in it by number or by text. Load
 * unscrambles the buffer in place, cuts each line into number and phrase with zero bytes, and
 * records where each phrase starts. The lookups then read zero-terminated strings at those
 * offsets, so the buffer must stay unchanged once loading is done.
 */
#include "tarvo/routetext/token_list.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/xoutofrange.h"
#include "tarvo/routetext/token_key.h"

namespace tarvo {

namespace {

constexpr char kErrorInFile[] = "Error in text token file";

/// The token number at the start of a line, read as the standard conversion
/// reads it (leading blanks and a sign allowed, no digits giving 0); -1 when
/// it does not fit.
long ParseNumber(const char* text) {
    // strtol sets errno only on failure, so a value left by an earlier call would look like an
    // overflow. The -1 for a real overflow fails the caller's range test.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    return errno == ERANGE ? -1 : value;
}

}  // namespace

TokenList::TokenList(const std::string& fileName) {
    // Must precede Load, which returns at once for an empty name and then leaves every token
    // undefined.
    m_index.fill(-1);
    try {
        Load(fileName);
    } catch (const std::logic_error& error) {
        m_text.clear();
        m_text.shrink_to_fit();
        m_index.fill(-1);
        throw std::logic_error(error.what());
    }
}

void TokenList::Load(const std::string& fileName) {
    if (fileName.empty()) return;
    BinaryFile file(fileName);
    if (!file.IsOpen()) throw std::logic_error("Could not open Token file");
    const auto size = file.Size();
    if (!size) throw std::logic_error("Could not read text token");
    bool read = false;
    try {
        m_text.reserve(static_cast<std::size_t>(*size) + 1);  // room for the final zero byte
        read = file.ReadRecords(m_text, *size);
    } catch (const std::bad_alloc&) {
        throw std::logic_error("Could not allocate storage for Token file");
    } catch (const std::length_error&) {
        throw std::logic_error("Could not allocate storage for Token file");
    }
    if (!read) throw std::logic_error("Could not read text token");
    const std::size_t length = m_text.size();
    m_text.push_back('\0');
    file.Close();

    // The whole file is unscrambled, whatever its size.
    if (!(length >= 3 && std::memcmp(m_text.data(), "000", 3) == 0)) ApplyTokenKey(m_text.data(), length);

    std::size_t lineStart = 0;
    while (lineStart < length) {
        char* line = m_text.data() + lineStart;
        char* lineFeed = static_cast<char*>(std::memchr(line, '\n', length - lineStart));
        // Every line, the last one included, must end with a line feed and
        // hold a comma before it.
        if (lineFeed == nullptr) throw std::logic_error(kErrorInFile);
        // The search stops at the line feed, so a comma of the next line is not taken. The first
        // comma ends the number; later ones belong to the phrase.
        char* comma = static_cast<char*>(std::memchr(line, ',', static_cast<std::size_t>(lineFeed - line)));
        if (comma == nullptr) throw std::logic_error(kErrorInFile);
        *comma = '\0';
        // The zero byte just written over the comma ends the number: "007,Turn left" gives 7.
        const long number = ParseNumber(line);
        if (number < 0 || number >= static_cast<long>(kTokenCount)) throw std::logic_error(kErrorInFile);
        // A line with nothing but a carriage return after the comma defines an empty phrase.
        char* lineEnd = (lineFeed > comma + 1 && lineFeed[-1] == '\r') ? lineFeed - 1 : lineFeed;
        *lineEnd = '\0';
        *lineFeed = '\0';
        // When a number occurs twice, the later line wins.
        m_index[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(comma + 1 - m_text.data());
        lineStart = static_cast<std::size_t>(lineFeed - m_text.data()) + 1;
    }
    // Numbers 0, 1 and 3 fail at 3 because 2 is undefined, and a file without 0 fails too unless
    // it defines nothing. find relies on this when it stops at the first undefined token.
    for (std::uint32_t token = 1; token < kTokenCount; ++token) {
        if (Defined(token) && !Defined(token - 1)) throw std::logic_error(kErrorInFile);
    }
}

std::string TokenList::phraseFor(unsigned char lead, unsigned char index) const {
    // Each lead byte covers 256 tokens: 0x86 with index 2 is (0x86 - 0x85) * 256 + 2 = 258.
    return phrase(static_cast<std::uint16_t>((lead - 0x85) * 256 + index));
}

std::string TokenList::phrase(std::uint16_t token) const {
    if (!Defined(token)) throw std::logic_error("Invalid token ID");
    return m_text.data() + m_index[token];
}

std::uint16_t TokenList::find(const std::string& text) const {
    // The lowest number wins, not the longest phrase: if token 3 is "Turn" and token 8 "Turn
    // left", the text "Turn left" gives 3.
    for (std::uint32_t token = 0; Defined(token); ++token) {
        const char* candidate = m_text.data() + m_index[token];
        const std::size_t n = std::strlen(candidate);
        if (text.compare(0, n, candidate) != 0) continue;
        // After the match above the text has at least n characters, and the size test comes first,
        // so text[n] is read only inside the text.
        if (text.size() == n || text[n] == ' ' || text[n] == '\n' || text[n] == '\r') {
            return static_cast<std::uint16_t>(token);
        }
    }
    return kNoToken;
}

// The pointer leads into the list's own buffer and is valid only while the list lives.
const char* TokenList::phraseText(std::uint16_t token) const {
    if (!Defined(token)) throw xoutofrange<unsigned short>("Accessing token list", token);
    return m_text.data() + m_index[token];
}

}  // namespace tarvo
