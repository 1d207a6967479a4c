#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

/// Characters 0x80 to 0xFF (Windows-1252) folded for name keys, index = code - 0x80.
/// 0 drops the character, 1 to 31 name an entry of foldExpansions, anything
/// else is the replacement character (upper-cased when it enters the key).
extern const std::array<std::uint8_t, 128> foldTable;

/// Multi-character replacements that a fold table entry from 1 to 3 names.
extern const std::array<const char*, 4> foldExpansions;

/// A whole word and the word that replaces it, compared without regard to case.
struct Abbreviation {
    const char* abbreviation;
    const char* fullWord;
};
extern const std::array<Abbreviation, 4> abbreviationTable;

/// Writes the 12-character search key of name into key[0..12]: key must have
/// room for 13 bytes (12 characters and a NUL). name is a NUL-terminated
/// Windows-1252 string. table is a 128-entry fold table of the same form as
/// foldTable; null means foldTable.
void BuildNameKey(char* key, const char* name, const std::uint8_t* table = nullptr);

/// A name key as the name index stores and searches it: 12 key characters, a
/// NUL and three zero bytes.
class NameKey {
public:
    static constexpr std::size_t kLength = 12;
    static constexpr std::size_t kBufferSize = 16;

    /// Key of name, built with foldTable. The name ends at its first NUL.
    explicit NameKey(const std::string& name);

    const std::uint8_t* Data() const { return m_bytes.data(); }
    /// The 12 key characters.
    std::string_view Text() const { return {reinterpret_cast<const char*>(m_bytes.data()), kLength}; }

private:
    std::array<std::uint8_t, kBufferSize> m_bytes{};
};

}  // namespace tarvo
