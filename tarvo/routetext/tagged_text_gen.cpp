#include "tarvo/routetext/tagged_text_gen.h"

#include "tarvo/routing/route.h"

namespace tarvo {

namespace {

/// Node flag bit 8: a junction where a distance line joins the next link's
/// instruction.
constexpr std::uint16_t kMergeJunction = 0x0100;

}  // namespace

void TaggedTextGen::Header(TextSink& output) {
    StandardTextGen::Header(output);
    output << Field<6> << MarkStart;
    output.WriteLiteral(StartDescription(CurrentRoute().GetStart()));
    output << EndLine;
}

void TaggedTextGen::EmitTextLine(TextSink& output) {
    output << EndLine << Field<6> << m_processor->textData();
    m_emittedKinds |= m_processor->kind();
}

void TaggedTextGen::EmitLine(TextSink& output) {
    const std::uint32_t kind = m_processor->kind();
    const std::uint32_t tag = m_processor->tag();
    switch (kind) {
        case kKindNextLink:
            if (m_nextSelectorB != kNoTag && tag == m_nextSelectorB) EmitTextLine(output);
            break;
        case kKindOwnLink:
            if (m_curSelectorA != kNoTag && tag == m_curSelectorA && m_newInstruction == 0) EmitTextLine(output);
            break;
        case kKindInstruction:
            if (m_curSelectorA == kNoTag && m_newInstruction == 1) EmitTextLine(output);
            break;
        case kKindText:
            EmitTextLine(output);
            break;
        case kKindDistance: {
            if (MergesIntoNextLink()) {
                AddDistance(m_processor->distance());
                break;
            }
            std::string label = RoadLabel(m_fromNode, m_currentLink);
            if (label == m_lastRoadLabel) {
                label.clear();
            } else {
                m_lastRoadLabel = label;
            }
            DistanceLineText(output, m_processor->distance(), label, m_processor->textData(), false);
            m_emittedKinds |= kind;
            break;
        }
        case kKindMarker:
            m_emittedKinds |= kind;
            break;
        default:
            break;
    }
}

bool TaggedTextGen::MergesIntoNextLink() {
    if ((GetNodeRecord(GetLinkRecord(m_currentLink).toNode).nodeFlags & kMergeJunction) == 0) return false;
    if (m_nextSelectorB != m_textRequest->selectorA) return false;
    if (m_lastLink != 0) return false;
    if (m_linesLeft != 1) return false;
    if ((m_emittedKinds & kKindNextLink) != 0) return false;
    return !NextLinkHasApplicableLine();
}

bool TaggedTextGen::NextLinkHasApplicableLine() {
    GetLinkRecord(m_nextLink);
    if (!ReadLookAhead(m_nextLink)) return false;
    const std::uint32_t ownSelectorA = m_textRequest->selectorA;
    RawLinkText& text = *m_lookAheadRequest->processor;
    TextData line;
    for (text.firstLine(line); line.hasData(); text.nextLine(line)) {
        if (!ParseLine(line, *m_lookAheadProcessor)) continue;
        const std::uint32_t kind = m_lookAheadProcessor->kind();
        if (kind == kKindText || (kind == kKindOwnLink && m_lookAheadProcessor->tag() == ownSelectorA)) return true;
    }
    return false;
}

}  // namespace tarvo
