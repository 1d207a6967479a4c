/*
 * Each raw line goes through reset and then the derived class's decode, whose result becomes the
 * validity flag. The helpers build the decoded line in a fixed order: Put and PutPair add bytes,
 * FinishLine closes the line, and StoreText then copies it with its two closing bytes.
 */
#include "tarvo/routetext/line_processor.h"

namespace tarvo {

void LineProcessor::reset() {
    m_tag = kNoTag;
    m_kind = 0;
    m_valid = 0;
    m_distance = 0.0f;
    m_line.fill(0);
    m_lineLength = 0;
    m_code = 0;
}

bool LineProcessor::process(const TextData& line) {
    reset();
    m_valid = decode(line) ? 1 : 0;
    return m_valid != 0;
}

bool LineProcessor::hasText() const { return m_text.hasData() && m_text.bytes()[0] != kCodeEnd; }

void LineProcessor::Put(unsigned char c) {
    if (m_lineLength < kMaxDecoded) m_line[m_lineLength++] = c;
}

void LineProcessor::PutPair(unsigned char first, unsigned char second) {
    if (m_lineLength + 2 > kMaxDecoded) return;
    m_line[m_lineLength++] = first;
    m_line[m_lineLength++] = second;
}

void LineProcessor::FinishLine() {
    // The length is at most 79 here, so the two closing bytes land at indexes 79 and 80, the last
    // of the 81-byte array.
    m_line[m_lineLength] = kCodeEnd;
    m_line[m_lineLength + 1] = 0;
}

void LineProcessor::StoreText() { m_text.assign(m_line.data(), m_lineLength + 2); }

}  // namespace tarvo
