#include "tarvo/gazetteer/name_key.h"

#include <cstring>

namespace tarvo {

namespace {

constexpr std::size_t kCopyLimit = 36;             // the working copy stops taking characters here
constexpr std::size_t kCopySize = kCopyLimit + 3;  // an "AND" may overrun the limit by two
constexpr std::uint8_t kLastExpansionCode = 31;
constexpr char kSeparators[] = " ,.-/";

// Built from code ranges so that each line reads like the glyph row it folds.
constexpr std::array<std::uint8_t, 128> MakeFoldTable() {
    std::array<std::uint8_t, 128> table{};
    auto set = [&table](unsigned first, unsigned last, char replacement) {
        for (unsigned code = first; code <= last; ++code) table[code - 0x80] = static_cast<std::uint8_t>(replacement);
    };
    set(0x91, 0x91, '`');  // left single quotation mark
    set(0xB4, 0xB4, 'u');  // acute accent
    set(0xC0, 0xC5, 'A');
    set(0xC7, 0xC7, 'C');
    set(0xC8, 0xCB, 'E');
    set(0xCC, 0xCF, 'I');
    set(0xD0, 0xD0, 'D');
    set(0xD1, 0xD1, 'N');
    set(0xD2, 0xD6, 'O');
    set(0xD7, 0xD7, 'X');
    set(0xD8, 0xD8, '0');  // slashed O becomes the digit zero
    set(0xD9, 0xDC, 'U');
    set(0xDD, 0xDD, 'Y');
    set(0xDE, 0xDE, 'p');
    set(0xDF, 0xDF, 'B');  // sharp s
    set(0xE0, 0xE5, 'a');
    set(0xE6, 0xE6, 1);  // ae ligature: expansion "ae"
    set(0xE7, 0xE7, 'c');
    set(0xE8, 0xEB, 'e');
    set(0xEC, 0xEF, 'i');
    set(0xF0, 0xF0, 'u');
    set(0xF1, 0xF1, 'n');
    set(0xF2, 0xF6, 'o');
    set(0xF8, 0xF8, '0');
    set(0xF9, 0xFC, 'u');
    set(0xFD, 0xFD, 'y');
    set(0xFE, 0xFE, 'p');
    set(0xFF, 0xFF, 'y');
    return table;
}

// Upper-casing of the "C" locale, independent of the process locale.
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsSeparator(char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; }

bool EqualIgnoringCase(std::string_view a, const char* b) {
    const std::size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

const char* FullWordOf(std::string_view token) {
    for (const Abbreviation& entry : abbreviationTable)
        if (EqualIgnoringCase(token, entry.abbreviation)) return entry.fullWord;
    return nullptr;
}

// Appends characters to the key until it holds NameKey::kLength of them.
class KeyWriter {
public:
    explicit KeyWriter(char* key, const std::uint8_t* table) : m_key(key), m_table(table) {}

    bool Full() const { return m_length >= NameKey::kLength; }
    bool Ended() const { return m_ended; }

    void Add(unsigned char c) {
        if (c == '{') {
            m_ended = true;  // a qualifier in braces ends the key
        } else if (c < 0x80) {
            if (IsAsciiAlnum(c)) Append(static_cast<char>(c));
        } else {
            const std::uint8_t entry = m_table[c - 0x80];
            if (entry == 0) return;
            if (entry <= kLastExpansionCode) {
                // Only the listed expansions exist; a code beyond them drops the character.
                if (entry >= foldExpansions.size()) return;
                for (const char* e = foldExpansions[entry]; *e != '\0' && !Full(); ++e) Append(*e);
            } else {
                Append(static_cast<char>(entry));
            }
        }
    }

    void Fill() {
        while (!Full()) m_key[m_length++] = ' ';
        m_key[NameKey::kLength] = '\0';
    }

private:
    void Append(char c) { m_key[m_length++] = Upper(c); }

    char* m_key;
    const std::uint8_t* m_table;
    std::size_t m_length = 0;
    bool m_ended = false;
};

}  // namespace

const std::array<std::uint8_t, 128> foldTable = MakeFoldTable();

const std::array<const char*, 4> foldExpansions = {"", "ae", "AE", "SS"};

const std::array<Abbreviation, 4> abbreviationTable = {{
    {"st", "saint"},
    {"ste", "sainte"},
    {"stes", "saintes"},
    {"mt", "mount"},
}};

void BuildNameKey(char* key, const char* name, const std::uint8_t* table) {
    if (table == nullptr) table = foldTable.data();

    // Working copy with "&" and "+" spelled out, limited in length.
    char copy[kCopySize];
    std::size_t copyLength = 0;
    for (const char* source = name; *source != '\0' && copyLength < kCopyLimit; ++source) {
        if (*source == '&' || *source == '+') {
            std::memcpy(copy + copyLength, "AND", 3);
            copyLength += 3;
        } else {
            copy[copyLength++] = *source;
        }
    }
    copy[copyLength] = '\0';

    // A region or qualifier set off by two spaces takes no part in the key.
    if (char* doubleSpace = std::strstr(copy, "  ")) {
        *doubleSpace = '\0';
        copyLength = static_cast<std::size_t>(doubleSpace - copy);
    }

    std::memset(key, 0, NameKey::kLength + 1);
    KeyWriter writer(key, table);
    std::size_t position = 0;
    while (position < copyLength && !writer.Full() && !writer.Ended()) {
        while (position < copyLength && IsSeparator(copy[position])) ++position;
        const std::size_t start = position;
        while (position < copyLength && !IsSeparator(copy[position])) ++position;
        if (position == start) break;

        const std::string_view token(copy + start, position - start);
        const char* fullWord = FullWordOf(token);
        const std::string_view word = fullWord != nullptr ? std::string_view(fullWord) : token;
        for (char c : word) {
            if (writer.Full() || writer.Ended()) break;
            writer.Add(static_cast<unsigned char>(c));
        }
    }
    writer.Fill();
}

NameKey::NameKey(const std::string& name) { BuildNameKey(reinterpret_cast<char*>(m_bytes.data()), name.c_str()); }

}  // namespace tarvo
