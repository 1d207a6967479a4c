#pragma once

#include <string>

#include "tarvo/routetext/standard_text_gen.h"

namespace tarvo {

/// The generator of text format 0. A link's lines are chosen by their tags:
/// a line tagged for its own link is written when the tag matches selector A
/// of the link before, a line tagged for the next link when it matches
/// selector B of the link after. A distance line at certain junctions merges
/// into the next link's instruction.
///
/// Remembers the road label of its last distance line for its whole life, so
/// that a road repeated from one line to the next is written once.
class TaggedTextGen : public StandardTextGen {
public:
    using StandardTextGen::StandardTextGen;

    /// The departure line, then the start line naming the route's start place.
    void Header(TextSink& output, const TextGenState& state) override;
    void EmitLine(TextSink& output, TextGenState& state) override;
    /// The next run writes its first road label even when the last run
    /// ended on the same road.
    void ForgetEarlierRuns() override { m_lastRoadLabel.clear(); }

private:
    /// Writes the decoded text on a line of its own.
    void EmitTextLine(TextSink& output, TextGenState& state);
    /// Whether the current distance line is folded into the next link's
    /// instruction rather than written.
    bool MergesIntoNextLink(const TextGenState& state);
    /// Whether the next link's text has a line that would be written for it.
    bool NextLinkHasApplicableLine(const TextGenState& state);

    /// The road label of the last distance line written, in any run: it is
    /// not part of a run's state, so that a route starting on the road the
    /// previous one ended on does not repeat it.
    std::string m_lastRoadLabel;
};

}  // namespace tarvo
