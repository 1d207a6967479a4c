/*
 * Turns coded link text into plain characters in one pass, copying ordinary bytes, decoding
 * one-byte and two-byte codes and fetching token phrases from the token list.
 */
#include "tarvo/routetext/token_expander.h"

#include "tarvo/routetext/link_text_codes.h"

namespace tarvo {

TextData TokenExpander::filter(const TextData& text) const {
    TextData result;
    result.assignString(expand(text));
    return result;
}

std::string TokenExpander::expand(const TextData& text) const {
    std::string out;
    const unsigned char* data = text.bytes();
    const std::size_t size = text.length();
    std::size_t i = 0;
    while (i < size && data[i] != kCodeEnd) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            if (c != kLineFeed) out += static_cast<char>(c);
            ++i;
            continue;
        }
        const bool twoBytes = c == kCodeSpaces || c == kCodeLiteral || detail::IsTokenLead(c);
        if (!twoBytes) {
            // The low seven bits are the character itself; a space follows it, as after a phrase.
            out += static_cast<char>(c - 0x80);
            out += ' ';
            ++i;
            continue;
        }
        if (i + 1 >= size) break;  // a code without its operand ends the text
        const unsigned char operand = data[i + 1];
        if (c == kCodeSpaces) {
            // Read as signed, so an operand from 0x80 up counts as negative and adds nothing; 127
            // spaces is the most.
            const int count = static_cast<signed char>(operand);
            if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
        } else if (c == kCodeLiteral) {
            out += static_cast<char>(operand);
        } else {
            // An undefined token throws here, and the text expanded so far is lost.
            out += m_tokens.phraseFor(c, operand);
            out += ' ';
        }
        i += 2;
    }
    return out;
}

}  // namespace tarvo
