#pragma once

#include <string>

#include "tarvo/routetext/line_processor.h"

namespace tarvo {

/// The line decoder of text format 1: each line may carry a code character
/// after 0x81 that says what the line is ('@' distance or road line, '!'
/// command, '*' road label, 'D', 'E', 'N', 'S', 'T', 'X').
///
/// Label mode, switched on by a "!ON" command line and off by "!OF", lasts
/// from line to line and link to link: in it the first ten columns of every
/// line are the road label.
class CodedLineProcessor : public LineProcessor {
public:
    static constexpr std::size_t kLabelLength = 10;

    void reset() override;
    std::unique_ptr<LineProcessor> clone() const override;
    bool process(const TextData& line) override;
    std::string roadLabelText() const override { return m_roadLabel; }
    bool hasRoadLabel() const override { return !m_roadLabel.empty(); }
    bool decode(const TextData& line) override;

    bool labelMode() const { return m_labelMode != 0; }

private:
    /// The code character after 0x81, and what it brings with it.
    void readCode();
    /// The four bytes after '*' are the road label.
    void readLabel();
    /// "!O" keeps the command's two letters; any other command drops the line.
    void readCommand();
    /// Ends decoding at the line's end code, keeping what was decoded.
    void skipLine();
    /// Moves the first ten columns of the decoded line into the road label.
    void splitLabel();
    /// Whether decoding keeps a code character in the current label mode.
    bool KeepsCode(unsigned char code) const;

    std::uint32_t m_labelMode = 0;
    std::string m_roadLabel;
    // The line being decoded.
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
};

}  // namespace tarvo
