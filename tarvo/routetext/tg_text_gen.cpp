#include "tarvo/routetext/tg_text_gen.h"

#include <cmath>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tarvo/routing/units.h"

namespace tarvo {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

}  // namespace

TGTextGen::TGTextGen(std::unique_ptr<LineProcessor> processor, const BuiltNetwork* network, const RoadDatabase* roads,
                     TextDatabase* texts, GazetteerManager* gazetteer, const TreeBuild* treeBuild)
    : m_processor(std::move(processor)),
      m_network(network),
      m_roads(roads),
      m_texts(texts),
      m_gazetteer(gazetteer),
      m_treeBuild(treeBuild) {}

TGTextGen::~TGTextGen() = default;

void TGTextGen::SetRoute(const Route& route) {
    m_route = &route;
    ResetState();
}

const Route& TGTextGen::CurrentRoute() const {
    if (m_route == nullptr) throw std::logic_error("No Route specified");
    return *m_route;
}

void TGTextGen::Prepare() {
    m_textRequest = Texts().newRequest();
    if (!m_textRequest) throw std::logic_error("Memory allocation error for TextData");
    m_lookAheadRequest = Texts().newRequest();
    if (!m_lookAheadRequest) throw std::logic_error("Memory allocation error for LookAhead TextData");
    if (!m_processor) throw std::logic_error("No link processor available to process text");
    m_lookAheadProcessor = m_processor->clone();
    ResetState();
    m_prepared = true;
}

void TGTextGen::ResetState() {
    m_curSelectorA = kNoTag;
    m_nextSelectorB = kNoTag;
    m_timeTotal = m_timeSection = m_timeLeg = 0.0f;
    m_distanceTotal = m_distanceLeg = m_distanceSection = 0.0f;
    m_currentLink = m_previousLink = m_nextLink = 0;
    m_fromNode = m_previousFromNode = m_toNode = 0;
    m_newInstruction = 0;
    m_emittedKinds = 0;
    m_sectionCost = m_totalCost = 0.0f;
    ResetProcessors();
}

void TGTextGen::ResetProcessors() {
    if (m_processor) m_processor->reset();
    if (m_lookAheadProcessor) m_lookAheadProcessor->reset();
}

void TGTextGen::AddTime(std::uint16_t time) {
    const float value = static_cast<float>(time) * m_timeFactor;
    m_timeSection += value;
    m_timeTotal += value;
    m_timeLeg += value;
}

void TGTextGen::AddDistance(float distance) {
    const std::int32_t useMiles = CurrentRoute().useMiles;
    if (useMiles == 0 && m_networkInMiles == 1) distance = static_cast<float>(distance * kKilometresPerMile);
    if (useMiles == 1 && m_networkInMiles == 0) distance = static_cast<float>(distance * kMilesPerKilometre);
    m_distanceTotal += distance;
    m_distanceLeg += distance;
    m_distanceSection += distance;
}

void TGTextGen::TakeTimes(const RouteSection* section) {
    const RouteOptions* options = section != nullptr ? section->Options() : nullptr;
    if (options == nullptr) options = CurrentRoute().Options();
    if (options == nullptr && m_treeBuild != nullptr) options = &m_treeBuild->DefaultOptions();
    m_departTime = options != nullptr ? options->departTime : 0;
    m_arriveTime = options != nullptr ? options->arriveTime : 0;
    if (m_arriveTime == 0) return;
    // Worked back from the arrival with the time factor in force, so that the
    // arrival printed at the end is the one asked for.
    const double routeSeconds = 6.0 * CurrentRoute().Time() * static_cast<double>(m_timeFactor);
    std::int64_t depart = static_cast<std::int64_t>(m_arriveTime) - std::llround(routeSeconds);
    if (depart < 0) depart += kSecondsPerDay * ((-depart + kSecondsPerDay - 1) / kSecondsPerDay);
    m_departTime = static_cast<std::uint32_t>(depart);
}

void TGTextGen::ComputeCosts() {
    const Route& route = CurrentRoute();
    const auto cost = [&](float time, float distance) {
        const double minutes = std::floor((time + 5.0) * 0.1);
        return static_cast<float>((route.fixedCost + route.costPerDistance * static_cast<double>(distance) +
                                   route.costPerHour * 0.016666666666666666 * minutes) *
                                  0.01);
    };
    m_sectionCost = cost(m_timeSection, m_distanceSection);
    m_totalCost = cost(m_timeTotal, m_distanceTotal);
}

void TGTextGen::Generate(TextSink& output) {
    const Route& route = CurrentRoute();
    if (!route.IsValid()) throw std::logic_error("Route is invalid");
    // A generator used without its preparation prepares itself rather than
    // reading through requests it does not have.
    if (!m_prepared) Prepare();
    ResetState();
    TakeTimes(nullptr);
    Header(output);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        const RouteSection& section = route.GetSection(i);
        m_newInstruction = (i == 0 || section.StartPlace().OffNetwork() || m_curSelectorA == kNoTag) ? 1 : 0;
        if (m_newInstruction == 1) m_curSelectorA = kNoTag;
        ProcessSection(output, section);
        m_timeSection = 0.0f;
    }
}

void TGTextGen::ProcessSection(TextSink& output, const RouteSection& section) {
    TakeTimes(&section);
    SectionHeader(output, section);
    const std::vector<std::uint32_t>& path = section.Path();
    if (path.empty() && section.Distance() == 0) return;
    // Two places on one node, one of them off the network, have no path but
    // still their access legs and totals.
    if (!path.empty() && GetLinkRecord(path.front()).toNode == m_previousFromNode) UTurn(output);
    if (section.StartPlace().OffNetwork()) StartOffNetwork(output, section.StartPlace());
    m_lastLink = 0;
    m_previousLink = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::uint32_t link = path[i];
        m_currentLink = link;
        const LinkRecord& record = GetLinkRecord(link);
        AddTime(record.time);
        if (m_fromNode == 0) m_fromNode = Network().FromNode(link);
        m_toNode = record.toNode;
        if (ReadLinkText(link, *m_textRequest, output)) {
            if (i + 1 == path.size()) {
                m_nextSelectorB = kNoTag;
                m_nextLink = 0;
                m_lastLink = 1;
            } else {
                m_nextLink = path[i + 1];
                std::uint32_t selectorA = kNoTag;
                std::uint32_t selectorB = kNoTag;
                try {
                    Texts().readSelectors(m_nextLink, selectorA, selectorB);
                } catch (const TextDatabase::xLink&) {
                    selectorB = kNoTag;
                } catch (const TextDatabase::xTextDBMsg&) {
                    selectorB = kNoTag;
                }
                m_nextSelectorB = selectorB;
            }
            EmitLinkText(output);
        }
        m_newInstruction = 0;
        m_curSelectorA = m_textRequest->selectorA;
        m_previousFromNode = m_fromNode;
        m_fromNode = record.toNode;
        m_previousLink = link;
    }
    if (section.EndPlace().OffNetwork()) EndOffNetwork(output, section.EndPlace());
    ComputeCosts();
    SectionTotals(output, section);
    m_timeSection = 0.0f;
    m_distanceSection = 0.0f;
}

void TGTextGen::EmitLinkText(TextSink& output) {
    RawLinkText& text = *m_textRequest->processor;
    m_linesLeft = text.lineCount();
    m_emittedKinds = 0;
    if (m_linesLeft == 0) {
        EmitNoTextLink(output);
        return;
    }
    TextData line;
    for (text.firstLine(line); line.hasData(); text.nextLine(line)) {
        ParseLine(line, *m_processor);
        EmitLine(output);
        if (m_linesLeft > 0) --m_linesLeft;
    }
}

bool TGTextGen::ReadLinkText(std::uint32_t link, LinkTextRequest& request, TextSink& output) {
    TextDatabase& texts = Texts();
    try {
        if (texts.readText(link, request) != 0) return true;
    } catch (const TextDatabase::xLinkOutOfRange& error) {
        Error(output, "Link " + std::to_string(error.Link()) + " in the route is out of range!");
    } catch (const TextDatabase::xLinkIsBan& error) {
        Error(output, "Link " + std::to_string(error.Link()) + " in the route is a banned turn!");
    } catch (const TextDatabase::xTextDBMsg& error) {
        Error(output, error.what());
    }
    EmitNoTextLink(output);
    return false;
}

bool TGTextGen::ReadLookAhead(std::uint32_t link) {
    try {
        return Texts().readText(link, *m_lookAheadRequest) != 0;
    } catch (const TextDatabase::xLink&) {
    } catch (const TextDatabase::xTextDBMsg&) {}
    return false;
}

void TGTextGen::DistanceLine(TextSink&, float distance, const std::string&, const std::string&) {
    AddDistance(distance);
}

void TGTextGen::DistanceLineText(TextSink&, float distance, const std::string&, const TextData&, bool) {
    AddDistance(distance);
}

int TGTextGen::Warning(TextSink& output, const std::string& message) {
    output.EndLine();
    output << "%wn WARNING: ";
    output.WriteLiteral(message);
    return 1;
}

int TGTextGen::Error(TextSink& output, const std::string& message) {
    output.EndLine();
    output << "%er ";
    output.WriteLiteral(message);
    return 1;
}

void TGTextGen::WriteTotals(TextSink& output) {
    output << Field<1> << m_distanceTotal << Field<2> << m_distanceLeg << Field<3> << m_timeTotal
           << Field<4> << m_timeLeg;
    m_distanceLeg = 0.0f;
    m_timeLeg = 0.0f;
}

}  // namespace tarvo
