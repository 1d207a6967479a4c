/*
 * Decodes one coded line into text, a kind, a distance and a road label. decode() walks the bytes
 * with m_position as the shared cursor, and readCode and its helpers move that same cursor on when
 * a marker byte appears. process() then settles the final kind from the code character and the
 * text, and switches label mode. Label mode outlives the single line, so lines must be processed
 * in their order.
 */
#include "tarvo/routetext/coded_line_processor.h"

#include <algorithm>

namespace tarvo {

// m_labelMode is left alone here, because the mode has to last from line to line.
void CodedLineProcessor::reset() {
    LineProcessor::reset();
    m_roadLabel.clear();
}

// The clone starts fresh: label mode and road label are not carried over.
std::unique_ptr<LineProcessor> CodedLineProcessor::clone() const { return std::make_unique<CodedLineProcessor>(); }

bool CodedLineProcessor::decode(const TextData& line) {
    if (!line.hasData()) {
        reset();
        return false;
    }
    m_kind = kKindText;
    m_data = line.bytes();
    m_size = line.length();
    m_position = 0;
    while (m_position < m_size && m_data[m_position] != kCodeEnd) {
        const unsigned char c = m_data[m_position];
        if (c < 0x80) {
            if (c != kLineFeed) Put(c);
            ++m_position;
        } else if (c == kCodeSpaces || c == kCodeLiteral || detail::IsTokenLead(c)) {
            if (m_position + 2 > m_size) break;  // a code without its operand ends the line
            PutPair(c, m_data[m_position + 1]);
            m_position += 2;
        } else if (c == kCodeDistance) {
            const std::size_t step = detail::CodeLength(m_data + m_position, m_size - m_position);
            // A distance code cut off by the end of the data ends the line before its value is
            // read.
            if (step > m_size - m_position) break;
            m_kind = kKindDistance;
            // The stored number counts tenths: 123 becomes 12.3.
            m_distance = static_cast<float>(detail::DistanceValue(m_data + m_position) * 0.1);
            m_position += step;
        } else if (c == kCodeTextLine) {
            m_kind = kKindText;
            ++m_position;
        } else if (c == kCodeMarker) {
            ++m_position;
            readCode();
        } else {
            // Any other high byte is a character with a blank after it: 0xE5, when it gets this
            // far, gives 'e' and ' '.
            PutPair(static_cast<unsigned char>(c - 0x80), ' ');
            ++m_position;
        }
    }
    FinishLine();
    // Command lines are not split, since process() needs their letters "ON" or "OF" in the text
    // and splitting would move them into the road label.
    if (m_labelMode == 1 && m_code != '!') splitLabel();
    StoreText();
    // The bytes belong to the caller's line, so the pointer is not kept beyond this call.
    m_data = nullptr;
    return true;
}

bool CodedLineProcessor::process(const TextData& line) {
    if (!LineProcessor::process(line)) return false;
    switch (m_code) {
        case '@':
            // A distance other than zero decides the kind; only without one does the road label
            // matter.
            if (m_distance != 0.0f) {
                m_kind = kKindDistance;
            } else {
                m_kind = hasRoadLabel() ? kKindAtWithLabel : kKindAtPlain;
            }
            break;
        case '!': {
            const unsigned char* text = m_text.bytes();
            const bool two = m_text.length() >= 2 && text[0] == 'O';
            if (two && text[1] == 'N') {
                m_kind = kKindLabelModeOn;
                m_labelMode = 1;
            } else if (two && text[1] == 'F') {
                m_kind = kKindLabelModeOff;
                m_labelMode = 0;
            } else {
                // A command other than "ON" or "OF" gets kind 0 and leaves the mode as it was.
                m_kind = 0;
            }
            break;
        }
        case '*':
            m_kind = kKindRoadLabel;
            break;
        case 'D':
            m_kind = kKindCodeD;
            break;
        case 'E':
            m_kind = kKindCodeE;
            break;
        case 'N':
            m_kind = kKindCodeN;
            break;
        case 'S':
            m_kind = kKindCodeS;
            break;
        case 'T':
            m_kind = kKindCodeT;
            break;
        case 'X':
            m_kind = kKindCodeX;
            break;
        default:
            break;
    }
    return true;
}

bool CodedLineProcessor::KeepsCode(unsigned char code) const {
    if (m_labelMode == 1) return code == '@' || code == 'X';
    return code == '@' || code == 'D' || code == 'E' || code == 'N' || code == 'S' || code == 'T' || code == 'X';
}

void CodedLineProcessor::readCode() {
    if (m_position >= m_size || m_data[m_position] == kCodeEnd) return;  // no code character: the line ends
    const unsigned char code = m_data[m_position++];
    // '*' and '!' are tested before KeepsCode, so they work in label mode too; otherwise "!OF"
    // could not switch it off.
    if (code == '*') {
        m_code = code;
        readLabel();
    } else if (code == '!') {
        m_code = code;
        readCommand();
    } else if (KeepsCode(code)) {
        m_code = code;
    } else {
        // A code not kept, such as 'T' in label mode, drops the rest of the line but not the text
        // decoded before it.
        skipLine();
        m_code = 0;
    }
}

void CodedLineProcessor::readLabel() {
    for (int i = 0; i < 4 && m_position < m_size && m_data[m_position] != kCodeEnd; ++i) {
        m_roadLabel += static_cast<char>(m_data[m_position++]);
    }
}

void CodedLineProcessor::readCommand() {
    if (m_position < m_size && m_data[m_position] == 'O') {
        Put(m_data[m_position++]);
        // The second letter is taken unchecked here; process() decides whether the pair means
        // anything.
        if (m_position < m_size && m_data[m_position] != kCodeEnd) Put(m_data[m_position++]);
        return;
    }
    skipLine();
    m_code = 0;
}

void CodedLineProcessor::skipLine() {
    while (m_position < m_size && m_data[m_position] != kCodeEnd) {
        // Moves by whole codes, so an operand byte equal to kCodeEnd is not taken for the line's
        // end; the minimum keeps the cursor within the data.
        m_position += std::min(detail::CodeLength(m_data + m_position, m_size - m_position), m_size - m_position);
    }
}

// Blanks count as columns but are not stored: "RT 7" with six blanks before "Turn left" gives the
// label "RT7" and the text "Turn left".
void CodedLineProcessor::splitLabel() {
    std::size_t columns = 0;
    std::size_t i = 0;
    while (columns < kLabelLength && i < m_lineLength) {
        const unsigned char c = m_line[i];
        if (c == ' ') {
            ++columns;
            ++i;
        } else if (c == kCodeSpaces && i + 1 < m_lineLength) {
            // A run of blanks is taken whole, even when it reaches past the tenth column.
            columns += static_cast<signed char>(m_line[i + 1]) > 0 ? m_line[i + 1] : 0;
            i += 2;
        } else {
            if (m_roadLabel.size() < kLabelLength) m_roadLabel += static_cast<char>(c);
            ++columns;
            ++i;
        }
    }
    // The two bytes after the line's end move along with the text.
    std::copy(m_line.begin() + static_cast<std::ptrdiff_t>(i),
              m_line.begin() + static_cast<std::ptrdiff_t>(m_lineLength + 2), m_line.begin());
    m_lineLength -= i;
}

}  // namespace tarvo
