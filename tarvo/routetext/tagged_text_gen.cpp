/*
 * Decides, line by line, whether a link's decoded text is written, counted silently or dropped.
 * EmitLine works on whatever m_processor last decoded and compares its tag with the selectors that
 * TGTextGen's ProcessSection put in the run state. Distance lines may first look ahead into the
 * next link, through a request and processor of their own so that the current line stays intact.
 * The kinds recorded in emittedKinds feed back into that merge test, so the order of a link's
 * lines matters.
 */
#include "tarvo/routetext/tagged_text_gen.h"

#include "tarvo/routing/route.h"

namespace tarvo {

namespace {

/// Node flag bit 8: a junction where a distance line joins the next link's
/// instruction.
constexpr std::uint16_t kMergeJunction = 0x0100;

}  // namespace

void TaggedTextGen::Header(TextSink& output, const TextGenState& state) {
    StandardTextGen::Header(output, state);
    output << Field<6> << MarkStart;
    // Written literally because a place name may contain characters that look like link text
    // codes.
    output.WriteLiteral(StartDescription(CurrentRoute().GetStart()));
    output << EndLine;
}

void TaggedTextGen::EmitTextLine(TextSink& output, TextGenState& state) {
    // Ends the pending line first and leaves the new one pending, so whatever is written next
    // decides when it closes.
    output << EndLine << Field<6> << m_processor->textData();
    state.emittedKinds |= m_processor->kind();
}

void TaggedTextGen::EmitLine(TextSink& output, TextGenState& state) {
    const std::uint32_t kind = m_processor->kind();
    const std::uint32_t tag = m_processor->tag();
    switch (kind) {
        case kKindNextLink:
            // The kNoTag test keeps an absent selector from matching a line whose tag is also
            // kNoTag.
            if (state.nextSelectorB != kNoTag && tag == state.nextSelectorB) EmitTextLine(output, state);
            break;
        case kKindOwnLink:
            if (state.curSelectorA != kNoTag && tag == state.curSelectorA && state.newInstruction == 0) {
                EmitTextLine(output, state);
            }
            break;
        case kKindInstruction:
            // Excludes the own-link case above: Generate sets curSelectorA to kNoTag whenever it
            // sets newInstruction to 1.
            if (state.curSelectorA == kNoTag && state.newInstruction == 1) EmitTextLine(output, state);
            break;
        case kKindText:
            EmitTextLine(output, state);
            break;
        case kKindDistance: {
            if (MergesIntoNextLink(state)) {
                // The distance still enters the totals here, so it shows in the next line that
                // writes them.
                AddDistance(m_processor->distance(), state);
                break;
            }
            std::string label = RoadLabel(state.fromNode, state.currentLink);
            // Labels A, A, B come out as A, blank, B. An empty label is remembered too, so A,
            // empty, A writes A twice.
            if (label == m_lastRoadLabel) {
                label.clear();
            } else {
                m_lastRoadLabel = label;
            }
            DistanceLineText(output, m_processor->distance(), label, m_processor->textData(), false, state);
            state.emittedKinds |= kind;
            break;
        }
        case kKindMarker:
            state.emittedKinds |= kind;
            break;
        default:
            break;
    }
}

bool TaggedTextGen::MergesIntoNextLink(const TextGenState& state) {
    if ((GetNodeRecord(GetLinkRecord(state.currentLink).toNode).nodeFlags & kMergeJunction) == 0) return false;
    if (state.nextSelectorB != m_textRequest->selectorA) return false;
    // Must come before the look-ahead, since nextLink is 0 on the last link.
    if (state.lastLink != 0) return false;
    if (state.linesLeft != 1) return false;
    if ((state.emittedKinds & kKindNextLink) != 0) return false;
    return !NextLinkHasApplicableLine(state);
}

bool TaggedTextGen::NextLinkHasApplicableLine(const TextGenState& state) {
    GetLinkRecord(state.nextLink);
    if (!ReadLookAhead(state.nextLink)) return false;
    // The current link's selector A is what curSelectorA will hold once the next link is
    // described, so this applies the same tag test in advance.
    const std::uint32_t ownSelectorA = m_textRequest->selectorA;
    RawLinkText& text = *m_lookAheadRequest->processor;
    TextData& line = m_lookAheadLine;
    for (text.firstLine(line); line.hasData(); text.nextLine(line)) {
        if (!ParseLine(line, *m_lookAheadProcessor)) continue;
        const std::uint32_t kind = m_lookAheadProcessor->kind();
        if (kind == kKindText || (kind == kKindOwnLink && m_lookAheadProcessor->tag() == ownSelectorA)) return true;
    }
    return false;
}

}  // namespace tarvo
