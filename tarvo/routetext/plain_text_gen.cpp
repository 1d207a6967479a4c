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
    ResetState();
    m_prepared = true;
}

void PlainTextGen::ResetState() {
    TaggedTextGen::ResetState();
    m_currentRoad = 0;
}

void PlainTextGen::WriteRoadLine(TextSink& output, std::uint32_t node) {
    WriteTotals(output);
    output << Field<5>;
    output.WriteLiteral(RoadLabel(m_previousFromNode, m_previousLink));
    output << Field<6>;
    output.WriteLiteral(NodeName(node));
}

void PlainTextGen::EmitLinkText(TextSink& output) {
    const LinkRecord& record = GetLinkRecord(m_currentLink);
    if (m_currentRoad == 0) m_currentRoad = record.road;
    if (m_currentRoad == record.road) {
        if (m_previousFromNode == 0) return;
        // The road also changes where the way back along the previous link
        // runs on another road.
        const LinkRecord& previous = GetLinkRecord(m_previousLink);
        GetNodeRecord(m_previousFromNode);
        const LinkRecord* reverse = Network().ReverseLinkRecord(m_previousFromNode, m_previousLink);
        if (reverse == nullptr || reverse->road == previous.road) return;
    }
    WriteRoadLine(output, m_fromNode);
    output << EndLine;
    m_currentRoad = record.road;
}

void PlainTextGen::ProcessSection(TextSink& output, const RouteSection& section) {
    m_currentRoad = 0;
    m_previousFromNode = 0;
    TakeTimes(&section);
    SectionHeader(output, section);
    const std::vector<std::uint32_t>& path = section.Path();
    if (path.empty() && section.Distance() == 0) return;
    if (section.StartPlace().OffNetwork()) {
        StartOffNetwork(output, section.StartPlace());
        output << EndLine;
    }
    m_previousLink = 0;
    for (std::uint32_t link : path) {
        m_currentLink = link;
        const LinkRecord& record = GetLinkRecord(link);
        // A link's time counts before the road test, its distance after it.
        AddTime(record.time);
        if (m_fromNode == 0) m_fromNode = Network().FromNode(link);
        m_toNode = record.toNode;
        EmitLinkText(output);
        m_newInstruction = 0;
        m_previousFromNode = m_fromNode;
        m_fromNode = record.toNode;
        m_previousLink = link;
        AddDistance(static_cast<float>(record.distance * 0.1));
    }
    if (!path.empty()) WriteRoadLine(output, GetLinkRecord(path.back()).toNode);
    if (section.EndPlace().OffNetwork()) EndOffNetwork(output, section.EndPlace());
    ComputeCosts();
    SectionTotals(output, section);
    m_timeSection = 0.0f;
    m_distanceSection = 0.0f;
}

}  // namespace tarvo
