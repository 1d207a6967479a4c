#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tarvo/routetext/link_text_codes.h"
#include "tarvo/routetext/text_data.h"

namespace tarvo {

// Kinds of decoded lines. Text format 0:
inline constexpr std::uint32_t kKindNextLink = 0x1;     ///< tagged for the next link
inline constexpr std::uint32_t kKindOwnLink = 0x2;      ///< tagged for its own link
inline constexpr std::uint32_t kKindInstruction = 0x4;  ///< instruction start
inline constexpr std::uint32_t kKindText = 0x10;        ///< plain text (both formats)
inline constexpr std::uint32_t kKindDistance = 0x20;    ///< carries a distance (both formats)
inline constexpr std::uint32_t kKindMarker = 0x1000;
// Text format 1, by the line's code character:
inline constexpr std::uint32_t kKindCodeT = 0x10000;
inline constexpr std::uint32_t kKindCodeD = 0x20000;
inline constexpr std::uint32_t kKindCodeS = 0x40000;
inline constexpr std::uint32_t kKindCodeN = 0x80000;
inline constexpr std::uint32_t kKindCodeE = 0x100000;
inline constexpr std::uint32_t kKindLabelModeOn = 0x200000;
inline constexpr std::uint32_t kKindLabelModeOff = 0x400000;
inline constexpr std::uint32_t kKindCodeX = 0x800000;
inline constexpr std::uint32_t kKindAtWithLabel = 0x1000000;
inline constexpr std::uint32_t kKindRoadLabel = 0x2000000;  ///< the '*' line
inline constexpr std::uint32_t kKindAtPlain = 0x20000000;

/// Decodes one line of raw link text (as RawLinkText hands it out) into a
/// classified line: its kind, its display text (still holding token
/// references and the end code), and for some kinds a tag, a distance or a
/// road label. The decoded line holds at most kMaxDecoded bytes before its end
/// code and zero byte; what a longer raw line would add is cut, a two-byte
/// code never being split.
class LineProcessor {
public:
    static constexpr std::size_t kLineSize = 81;
    static constexpr std::size_t kMaxDecoded = kLineSize - 2;

    LineProcessor() = default;
    virtual ~LineProcessor() = default;
    LineProcessor(const LineProcessor&) = delete;
    LineProcessor& operator=(const LineProcessor&) = delete;

    /// Tag none; kind, validity, distance, line and code cleared. The decoded
    /// text of the last line stays.
    virtual void reset();
    /// A new processor of the same class, freshly constructed.
    virtual std::unique_ptr<LineProcessor> clone() const = 0;
    /// Reset, decode and classify; false (and the processor reset) for a line
    /// without data.
    virtual bool process(const TextData& line);
    /// The decoded text: the line from its first byte to its zero byte.
    virtual const TextData& textData() const { return m_text; }
    /// True when the decoded text has data and does not begin with the end code.
    virtual bool hasText() const;
    virtual std::string roadLabelText() const { return {}; }
    virtual bool hasRoadLabel() const { return false; }
    virtual const unsigned char* textBytes() const { return m_text.bytes(); }
    virtual bool decode(const TextData& line) = 0;

    std::uint32_t kind() const { return m_kind; }
    bool isValid() const { return m_valid != 0; }
    /// The distance of a distance code, in distance units.
    float distance() const { return m_distance; }
    /// 0 to 7, or kNoTag.
    std::uint32_t tag() const { return m_tag; }
    /// The line's code character (format 1); 0 when none.
    unsigned char code() const { return m_code; }

protected:
    /// Appends bytes to the decoded line; nothing when they do not all fit.
    void Put(unsigned char c);
    void PutPair(unsigned char first, unsigned char second);
    /// Appends the end code and zero byte to the decoded line.
    void FinishLine();
    /// Copies the decoded line, zero byte included, into the text.
    void StoreText();

    std::uint32_t m_kind = 0;
    std::uint32_t m_valid = 0;
    float m_distance = 0.0f;
    std::array<unsigned char, kLineSize> m_line{};
    std::size_t m_lineLength = 0;  ///< bytes before the end code
    unsigned char m_code = 0;
    TextData m_text;
    std::uint32_t m_tag = kNoTag;
};

}  // namespace tarvo
