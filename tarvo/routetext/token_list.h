#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

/// The phrases of the token file, by token number 0 to kTokenCount - 1.
///
/// The file holds one token a line: the number in decimal, a comma, and the
/// phrase to the end of the line (a carriage return before the line feed is
/// not part of it). The numbers used must have no gap. A file that does not
/// start with "000" is scrambled with kTokenKey as a whole.
///
/// @throws std::logic_error from the constructor: "Could not open Token
///         file", "Could not allocate storage for Token file", "Could not
///         allocate storage for Token index", "Could not read text token",
///         "Error in text token file".
class TokenList {
public:
    static constexpr std::uint32_t kTokenCount = 1024;
    /// find's answer when no phrase fits.
    static constexpr std::uint16_t kNoToken = 0x7FFF;

    /// Loads the token file; an empty name gives an empty list.
    explicit TokenList(const std::string& fileName);
    virtual ~TokenList() = default;
    TokenList(const TokenList&) = delete;
    TokenList& operator=(const TokenList&) = delete;

    /// The phrase of the token that a reference (lead byte 0x85 to 0x88 and
    /// index byte) names.
    /// @throws std::logic_error "Invalid token ID" as phrase.
    virtual std::string phraseFor(unsigned char lead, unsigned char index) const;
    /// @throws std::logic_error "Invalid token ID" for a number from
    ///         kTokenCount up or an undefined one.
    virtual std::string phrase(std::uint16_t token) const;
    /// The first token, counting up from 0 and stopping at the first undefined
    /// one, whose phrase starts the text and is followed there by a space, a
    /// line feed, a carriage return or the end; kNoToken when none.
    virtual std::uint16_t find(const std::string& text) const;
    /// @throws xoutofrange<unsigned short> "Accessing token list" for a number
    ///         from kTokenCount up or an undefined one.
    virtual const char* phraseText(std::uint16_t token) const;

private:
    void Load(const std::string& fileName);
    bool Defined(std::uint32_t token) const { return token < kTokenCount && m_index[token] >= 0; }

    std::vector<char> m_text;                       ///< the whole file, unscrambled, every line end a zero byte
    std::array<std::int32_t, kTokenCount> m_index;  ///< offset of each phrase in m_text, -1 when undefined
};

}  // namespace tarvo
