#pragma once

#include "tarvo/routetext/tg_text_gen.h"

namespace tarvo {

/// The phrases every text-reading generator shares: the departure line,
/// section warnings, the U-turn line, off-network legs, leg lines with their
/// totals, and the time and cost lines after each section.
class StandardTextGen : public TGTextGen {
public:
    using TGTextGen::TGTextGen;

    void Header(TextSink& output, const TextGenState& state) override;
    void SectionHeader(TextSink& output, const RouteSection& section) override;
    void SectionTotals(TextSink& output, const RouteSection& section, const TextGenState& state) override;
    void EmitNoTextLink(TextSink& output, TextGenState& state) override;
    void UTurn(TextSink& output) override;
    void StartOffNetwork(TextSink& output, const Place& place, TextGenState& state) override;
    void EndOffNetwork(TextSink& output, const Place& place, TextGenState& state) override;
    /// Starts a leg line: the totals, the road and the text. The line stays
    /// pending.
    void DistanceLine(TextSink& output, float distance, const std::string& road, const std::string& text,
                      TextGenState& state) override;
    void DistanceLineText(TextSink& output, float distance, const std::string& road, const TextData& text,
                          bool roadFromLinkText, TextGenState& state) override;

private:
    /// Ends the pending line and starts a leg line with the totals and the road.
    void BeginLegLine(TextSink& output, float distance, const std::string& road, bool roadFromLinkText,
                      TextGenState& state);
};

}  // namespace tarvo
