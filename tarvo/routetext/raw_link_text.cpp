#include "tarvo/routetext/raw_link_text.h"

#include <vector>

#include "tarvo/routetext/link_text_codes.h"

namespace tarvo {

bool RawLinkText::assign(const void* bytes, std::size_t n) {
    m_position = 0;
    m_ended = false;
    return TextData::assign(bytes, n);
}

std::uint32_t RawLinkText::lineCount() const {
    const unsigned char* data = bytes();
    const std::size_t size = length();
    std::uint32_t lines = 0;
    bool lineHasContent = false;  // a byte other than a tag byte since the last line feed
    std::size_t i = 0;
    while (i < size && data[i] != kCodeEnd) {
        const unsigned char c = data[i];
        if (c == kLineFeed) {
            ++lines;
            lineHasContent = false;
            ++i;
            continue;
        }
        const std::size_t step = detail::CodeLength(data + i, size - i);
        if (step > size - i) break;  // a code whose operand is missing ends the text
        if (!detail::IsTagByte(c)) lineHasContent = true;
        i += step;
    }
    if (lineHasContent) ++lines;
    return lines;
}

void RawLinkText::firstLine(TextData& line) {
    m_position = 0;
    m_ended = false;
    nextLine(line);
}

void RawLinkText::nextLine(TextData& line) {
    if (!hasData() || m_ended) {
        line.clear();
        return;
    }
    const unsigned char* data = bytes();
    const std::size_t size = length();
    bool atLineFeed = false;
    std::size_t i = m_position;
    // The line's bytes, codes and their operands whole, run from the start
    // up to the line feed, the end code or a code cut short.
    std::size_t lineEnd = i;
    while (i < size) {
        const unsigned char c = data[i];
        if (c == kLineFeed) {
            atLineFeed = true;
            ++i;
            break;
        }
        if (c == kCodeEnd) break;
        const std::size_t step = detail::CodeLength(data + i, size - i);
        if (step > size - i) {
            // A code whose operand is missing ends the text.
            i = size;
            break;
        }
        i += step;
        lineEnd = i;
    }
    std::vector<unsigned char>& work = m_line;
    work.assign(data + m_position, data + lineEnd);
    m_position = static_cast<std::uint32_t>(i);
    if (!atLineFeed || i >= size || data[i] == kCodeEnd) m_ended = true;
    if (!atLineFeed) {
        bool onlyTags = true;
        for (unsigned char c : work) onlyTags = onlyTags && detail::IsTagByte(c);
        if (onlyTags) {
            line.clear();
            return;
        }
    }
    work.push_back(kCodeEnd);
    work.push_back(0);
    line.assign(work.data(), work.size());
}

}  // namespace tarvo
