/*
 * Turns a section's path into road lines by comparing each link with the one before it and writing
 * a line when the road changes. ProcessSection walks the links and keeps the running sums and the
 * previous link in the shared state, EmitLinkText decides whether a stretch has ended, and
 * WriteRoadLine reports the stretch just left. The order inside the walk matters, because a line
 * is written from the state as it stood before the new link's distance was added.
 */
#include "tarvo/routetext/plain_text_gen.h"

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route_section.h"

namespace tarvo {

PlainTextGen::PlainTextGen(const BuiltNetwork* network, const RoadDatabase* roads, GazetteerManager* gazetteer,
                           const TreeBuild* treeBuild, bool networkInMiles)
    : TaggedTextGen(nullptr, network, roads, nullptr, gazetteer, treeBuild),
      m_ownNetworkInMiles(networkInMiles ? 1 : 0) {}

void PlainTextGen::Prepare() {
    m_networkInMiles = m_ownNetworkInMiles;
    m_prepared = true;
}

void PlainTextGen::WriteRoadLine(TextSink& output, std::uint32_t node, TextGenState& state) {
    WriteTotals(output, state);
    output << Field<5>;
    // The label comes from the previous link, so at least one link must have been walked before
    // this is called.
    output.WriteLiteral(RoadLabel(state.previousFromNode, state.previousLink));
    output << Field<6>;
    output.WriteLiteral(NodeName(node));
}

void PlainTextGen::EmitLinkText(TextSink& output, TextGenState& state) {
    const LinkRecord& record = GetLinkRecord(state.currentLink);
    // Zero means no road yet: the first link sets its own road here and then returns below without
    // writing.
    if (state.currentRoad == 0) state.currentRoad = record.road;
    if (state.currentRoad == record.road) {
        if (state.previousFromNode == 0) return;
        // The road also changes where the way back along the previous link
        // runs on another road.
        const LinkRecord& previous = GetLinkRecord(state.previousLink);
        GetNodeRecord(state.previousFromNode);
        const LinkRecord* reverse = Network().ReverseLinkRecord(state.previousFromNode, state.previousLink);
        // The stretch goes on when there is no reverse link or it has the same road. If the
        // previous link is on road 7 but its reverse is on road 9, a line is written even though
        // the current link is still on road 7.
        if (reverse == nullptr || reverse->road == previous.road) return;
    }
    WriteRoadLine(output, state.fromNode, state);
    output << EndLine;
    state.currentRoad = record.road;
}

void PlainTextGen::ProcessSection(TextSink& output, const RouteSection& section, TextGenState& state) {
    state.currentRoad = 0;
    // Zero marks the first link of the section, for which EmitLinkText has no earlier stretch to
    // end.
    state.previousFromNode = 0;
    TakeTimes(&section, state);
    SectionHeader(output, section);
    const std::vector<std::uint32_t>& path = section.Path();
    // An empty path with no distance gets the header alone: no road lines, costs or section
    // totals.
    if (path.empty() && section.Distance() == 0) return;
    if (section.StartPlace().OffNetwork()) {
        StartOffNetwork(output, section.StartPlace(), state);
        output << EndLine;
    }
    state.previousLink = 0;
    for (std::uint32_t link : path) {
        state.currentLink = link;
        const LinkRecord& record = GetLinkRecord(link);
        // A link's time counts before the road test, its distance after it.
        AddTime(record.time, state);
        if (state.fromNode == 0) state.fromNode = Network().FromNode(link);
        state.toNode = record.toNode;
        EmitLinkText(output, state);
        state.newInstruction = 0;
        // The current link becomes the previous one only after EmitLinkText has compared the two.
        state.previousFromNode = state.fromNode;
        state.fromNode = record.toNode;
        state.previousLink = link;
        // Link distances are stored in tenths, so a record of 37 adds 3.7.
        AddDistance(static_cast<float>(record.distance * 0.1), state);
    }
    // No later link can end the last stretch, so it is written here. The line is left pending,
    // unlike those from EmitLinkText.
    if (!path.empty()) WriteRoadLine(output, GetLinkRecord(path.back()).toNode, state);
    if (section.EndPlace().OffNetwork()) EndOffNetwork(output, section.EndPlace(), state);
    ComputeCosts(state);
    SectionTotals(output, section, state);
    // The section sums are cleared only after the costs and totals have been worked out from the
    // state.
    state.timeSection = 0.0f;
    state.distanceSection = 0.0f;
}

}  // namespace tarvo
