#pragma once

#include <cstdint>

#include "tarvo/routetext/tagged_text_gen.h"

namespace tarvo {

/// The generator of a network without link text: one line per stretch of
/// road, from the network and the road names alone. Needs no text database,
/// line processor or text requests.
class PlainTextGen : public TaggedTextGen {
public:
    /// networkInMiles: true when the network's distances are tenths of a mile.
    PlainTextGen(const BuiltNetwork* network, const RoadDatabase* roads, GazetteerManager* gazetteer,
                 const TreeBuild* treeBuild, bool networkInMiles);

    void Prepare() override;
    void ResetProcessors() override {}
    void EmitLinkText(TextSink& output, TextGenState& state) override;
    void ProcessSection(TextSink& output, const RouteSection& section, TextGenState& state) override;

private:
    /// Ends a stretch of road: the totals, the road label of the previous
    /// link and the name of the node where it ends.
    void WriteRoadLine(TextSink& output, std::uint32_t node, TextGenState& state);

    /// The distance unit this generator was made for, which its Prepare sets
    /// in place of the network definition's generator flag.
    std::int32_t m_ownNetworkInMiles;
};

}  // namespace tarvo
