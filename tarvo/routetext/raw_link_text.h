#pragma once

#include <cstdint>
#include <vector>

#include "tarvo/routetext/text_data.h"

namespace tarvo {

/// One link's raw text (printable characters, line feeds and code bytes,
/// ending with the end code) handed out line by line. Every walk stays within
/// the bytes held: a text without its end code ends where its bytes end.
///
/// A last line made only of tag bytes is no line: nextLine does not return it
/// and lineCount does not count it, so that a text ending "...\n\x8B" or a lone
/// end code has no empty last line.
class RawLinkText : public TextData {
public:
    /// The load operation: stores the raw bytes and restarts the line walk.
    bool assign(const void* bytes, std::size_t n) override;

    /// The number of lines of the text.
    virtual std::uint32_t lineCount() const;
    /// Restarts at the first byte and gives the first line.
    virtual void firstLine(TextData& line);
    /// The next line, without its line feed, followed by the end code and a
    /// zero byte; an empty TextData when the text has no more lines.
    virtual void nextLine(TextData& line);

private:
    std::uint32_t m_position = 0;
    bool m_ended = false;
    /// The line being gathered, kept so that a walk over many lines reuses
    /// its room (and the caller's line its body, when nothing shares it).
    std::vector<unsigned char> m_line;
};

}  // namespace tarvo
