/*
 * Writes the line held by m_processor as output fields chosen by its kind. The options word can
 * suppress the N, T, S, E and X kinds, while text, '@' and distance lines are written regardless.
 * Kinds that were handled are collected in state.emittedKinds, and a suppressed line leaves no
 * mark there. The distance of an X line goes into the running state before its option is tested.
 */
#include "tarvo/routetext/coded_text_gen.h"

namespace tarvo {

void CodedTextGen::EmitText(TextSink& output, TextSink::Manipulator field, TextGenState& state) {
    output << EndLine << field << m_processor->textData();
    state.emittedKinds |= m_processor->kind();
}

void CodedTextGen::EmitLine(TextSink& output, TextGenState& state) {
    if (!m_processor->isValid()) return;
    const std::uint32_t kind = m_processor->kind();
    switch (kind) {
        case kKindText:
        case kKindAtPlain:
        case kKindAtWithLabel:
            output << EndLine << Field<5> << m_processor->roadLabelText() << Field<6> << m_processor->textData();
            state.emittedKinds |= kind;
            break;
        case kKindDistance:
            DistanceLineText(output, m_processor->distance(), m_processor->roadLabelText(), m_processor->textData(),
                             true, state);
            state.emittedKinds |= kind;
            break;
        case kKindCodeT:
            if ((m_options & kShowT) == 0) break;
            // EmitText ends a line as well, so a T line gets two line ends where N, S and E lines
            // get one.
            output << EndLine;
            EmitText(output, Field<0>, state);
            break;
        case kKindCodeN:
            if ((m_options & kShowN) != 0) EmitText(output, Field<0>, state);
            break;
        case kKindCodeS:
            if ((m_options & kShowS) != 0) EmitText(output, Field<0>, state);
            break;
        case kKindCodeE:
            if ((m_options & kShowE) != 0) EmitText(output, Field<0>, state);
            break;
        case kKindCodeX: {
            // The distance counts whether or not the line is shown; the line is
            // no leg line.
            const float distance = m_processor->distance();
            AddDistance(distance, state);
            if ((m_options & kShowX) == 0) break;
            output << EndLine;
            // Without a distance of its own, the X line shows neither totals nor road label, just
            // its text.
            if (distance != 0.0f) {
                WriteTotals(output, state);
                output << Field<5> << m_processor->roadLabelText();
            }
            output << Field<6> << m_processor->textData();
            state.emittedKinds |= kind;
            break;
        }
        case kKindRoadLabel:
            // Nothing is written for a road label line; only its kind is recorded.
            if ((m_options & kAcceptStar) != 0) state.emittedKinds |= kind;
            break;
        // D lines, label mode commands and kind 0 end here without output.
        default:
            break;
    }
}

}  // namespace tarvo
