/*
 * Decodes a line of text format 0 in one pass, stepping by whole codes so that an operand is never
 * taken for a code. Characters and token references collect in the line buffer, while other codes
 * set the kind, tag or distance, and the result is stored as text at the end.
 */
#include "tarvo/routetext/tagged_line_processor.h"

namespace tarvo {

std::unique_ptr<LineProcessor> TaggedLineProcessor::clone() const { return std::make_unique<TaggedLineProcessor>(); }

bool TaggedLineProcessor::decode(const TextData& line) {
    if (!line.hasData()) {
        reset();
        return false;
    }
    // Plain text is the default; when several codes set the kind, the last one wins.
    m_kind = kKindText;
    const unsigned char* data = line.bytes();
    const std::size_t size = line.length();
    std::size_t i = 0;
    while (i < size && data[i] != kCodeEnd) {
        const unsigned char c = data[i];
        const std::size_t step = detail::CodeLength(data + i, size - i);
        if (step > size - i) break;  // a code without its operand ends the line
        if (c < 0x80) {
            if (c != kLineFeed) Put(c);
        } else if (c == kCodeSpaces || c == kCodeLiteral || detail::IsTokenLead(c)) {
            // Kept whole for the token expander.
            PutPair(c, data[i + 1]);
        } else if (c == kCodeMarker) {
            // A marker line is only a signal: the text of the last line stays.
            m_kind = kKindMarker;
            return true;
        } else if (c == kCodeInstruction) {
            m_kind = kKindInstruction;
        } else if (c == kCodeDistance) {
            m_kind = kKindDistance;
            // The bytes 0x89 0x2D give 4.5, and the wide form 0x89 0xFF 0x2C 0x01 gives 300
            // tenths, or 30.0.
            m_distance = static_cast<float>(detail::DistanceValue(data + i) * 0.1);
        } else if (c == kCodeTextLine) {
            m_kind = kKindText;
        } else if (c == kCodeNextLink) {
            m_kind = kKindNextLink;
            // An operand that is not a tag byte leaves the tag at none, though the line still
            // counts as one for the next link.
            if (detail::IsTagByte(data[i + 1])) m_tag = data[i + 1] - kCodeTagFirst;
        } else if (detail::IsTagByte(c)) {
            m_kind = kKindOwnLink;
            m_tag = c - kCodeTagFirst;
        } else {
            // Any other high byte stands for a character and a space after it: 0xC1 gives 'A' and
            // a space.
            PutPair(static_cast<unsigned char>(c - 0x80), ' ');
        }
        i += step;
    }
    FinishLine();
    StoreText();
    return true;
}

}  // namespace tarvo
