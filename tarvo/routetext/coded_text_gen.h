#pragma once

#include <cstdint>

#include "tarvo/routetext/standard_text_gen.h"

namespace tarvo {

/// The generator of text format 1: one output line per link text line, by the
/// line's code character. The options word says which kinds of coded lines
/// are shown.
class CodedTextGen : public StandardTextGen {
public:
    // Bits of the options word.
    static constexpr std::uint32_t kShowN = 0x01;
    static constexpr std::uint32_t kShowT = 0x02;
    static constexpr std::uint32_t kShowS = 0x04;
    static constexpr std::uint32_t kShowE = 0x08;
    static constexpr std::uint32_t kShowX = 0x10;
    static constexpr std::uint32_t kAcceptStar = 0x20;
    static constexpr std::uint32_t kDefaultOptions = 0x7F;

    using StandardTextGen::StandardTextGen;

    void EmitLine(TextSink& output, TextGenState& state) override;

    std::uint32_t Options() const { return m_options; }
    void SetOptions(std::uint32_t options) { m_options = options; }

private:
    /// Ends the pending line and writes the decoded text into a field.
    void EmitText(TextSink& output, TextSink::Manipulator field, TextGenState& state);

    std::uint32_t m_options = kDefaultOptions;
};

}  // namespace tarvo
