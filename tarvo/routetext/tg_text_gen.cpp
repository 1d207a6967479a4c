/*
 * Walks a route section by section and link by link, feeding decoded text lines to the virtual
 * EmitLine and keeping the running totals. Generate creates the run state and passes it down
 * through ProcessSection and EmitLinkText; the requests and processors belong to the generator and
 * are reused between runs. A route must be set before Generate, which calls Prepare itself if
 * needed. Selectors and nodes carry over from one link to the next, so the order of the
 * assignments in ProcessSection matters.
 */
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

// Keeps only the address: the route must outlive its use here.
void TGTextGen::SetRoute(const Route& route) { m_route = &route; }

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
    // A separate decoder for look-ahead, so that reading the next link does not overwrite the
    // kind, tag and text of the line being emitted.
    m_lookAheadProcessor = m_processor->clone();
    ResetProcessors();
    // Set last, so that a throw above leaves the generator unprepared and the next Generate tries
    // again.
    m_prepared = true;
}

void TGTextGen::ResetState(TextGenState& state) {
    state = TextGenState();
    ResetProcessors();
}

void TGTextGen::ResetProcessors() {
    if (m_processor) m_processor->reset();
    // Null until Prepare has made the clone.
    if (m_lookAheadProcessor) m_lookAheadProcessor->reset();
}

void TGTextGen::AddTime(std::uint16_t time, TextGenState& state) const {
    // The factor is applied on entry, so the totals are already scaled and must not be multiplied
    // again.
    const float value = static_cast<float>(time) * m_timeFactor;
    state.timeSection += value;
    state.timeTotal += value;
    state.timeLeg += value;
}

void TGTextGen::AddDistance(float distance, TextGenState& state) const {
    const std::int32_t useMiles = CurrentRoute().useMiles;
    // Converts only when the route's unit and the network's differ: 10 km on a route shown in
    // miles adds about 6.2. Callers therefore pass distances in the network's unit.
    if (useMiles == 0 && m_networkInMiles == 1) distance = static_cast<float>(distance * kKilometresPerMile);
    if (useMiles == 1 && m_networkInMiles == 0) distance = static_cast<float>(distance * kMilesPerKilometre);
    state.distanceTotal += distance;
    state.distanceLeg += distance;
    state.distanceSection += distance;
}

void TGTextGen::TakeTimes(const RouteSection* section, TextGenState& state) const {
    // The first options object found wins as a whole: section, then route, then the tree build's
    // defaults. A section whose options hold zero times hides the times of the route.
    const RouteOptions* options = section != nullptr ? section->Options() : nullptr;
    if (options == nullptr) options = CurrentRoute().Options();
    if (options == nullptr && m_treeBuild != nullptr) options = &m_treeBuild->DefaultOptions();
    state.departTime = options != nullptr ? options->departTime : 0;
    state.arriveTime = options != nullptr ? options->arriveTime : 0;
    if (state.arriveTime == 0) return;
    // Worked back from the arrival with the time factor in force, so that the
    // arrival printed at the end is the one asked for.
    const double routeSeconds = 6.0 * CurrentRoute().Time() * static_cast<double>(m_timeFactor);
    std::int64_t depart = static_cast<std::int64_t>(state.arriveTime) - std::llround(routeSeconds);
    // Adds as many whole days as a negative departure needs. Arriving at 3600 after a 5400 second
    // route gives -1800; (1800 + 86399) / 86400 is 1 day, so the departure is 84600, or 23:30 the
    // day before.
    if (depart < 0) depart += kSecondsPerDay * ((-depart + kSecondsPerDay - 1) / kSecondsPerDay);
    state.departTime = static_cast<std::uint32_t>(depart);
}

void TGTextGen::ComputeCosts(TextGenState& state) const {
    const Route& route = CurrentRoute();
    const auto cost = [&](float time, float distance) {
        // Tenths of a minute rounded to whole minutes: 124 gives 12, 126 gives 13. The fixed cost
        // is part of both the section and the route figure, so section costs need not add up to
        // the total.
        const double minutes = std::floor((time + 5.0) * 0.1);
        return static_cast<float>((route.fixedCost + route.costPerDistance * static_cast<double>(distance) +
                                   route.costPerHour * 0.016666666666666666 * minutes) *
                                  0.01);
    };
    state.sectionCost = cost(state.timeSection, state.distanceSection);
    state.totalCost = cost(state.timeTotal, state.distanceTotal);
}

void TGTextGen::Generate(TextSink& output) {
    const Route& route = CurrentRoute();
    if (!route.IsValid()) throw std::logic_error("Route is invalid");
    // A generator used without its preparation prepares itself rather than
    // reading through requests it does not have.
    if (!m_prepared) Prepare();
    TextGenState state;
    ResetState(state);
    // The route's times are needed before Header, which reads them; ProcessSection takes them
    // again for its own section.
    TakeTimes(nullptr, state);
    Header(output, state);
    for (std::uint32_t i = 0; i < route.SectionCount(); ++i) {
        const RouteSection& section = route.GetSection(i);
        // Without a selector from the link before, lines tagged for their own link cannot match,
        // so the section has to open with an instruction start.
        state.newInstruction = (i == 0 || section.StartPlace().OffNetwork() || state.curSelectorA == kNoTag) ? 1 : 0;
        if (state.newInstruction == 1) state.curSelectorA = kNoTag;
        ProcessSection(output, section, state);
        state.timeSection = 0.0f;
    }
}

void TGTextGen::ProcessSection(TextSink& output, const RouteSection& section, TextGenState& state) {
    TakeTimes(&section, state);
    SectionHeader(output, section);
    const std::vector<std::uint32_t>& path = section.Path();
    // Such a section gets its header but no totals.
    if (path.empty() && section.Distance() == 0) return;
    // Two places on one node, one of them off the network, have no path but
    // still their access legs and totals.
    if (!path.empty() && GetLinkRecord(path.front()).toNode == state.previousFromNode) UTurn(output);
    if (section.StartPlace().OffNetwork()) StartOffNetwork(output, section.StartPlace(), state);
    state.lastLink = 0;
    state.previousLink = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::uint32_t link = path[i];
        state.currentLink = link;
        const LinkRecord& record = GetLinkRecord(link);
        AddTime(record.time, state);
        // Looked up only while unknown; afterwards the end of one link serves as the start of the
        // next.
        if (state.fromNode == 0) state.fromNode = Network().FromNode(link);
        state.toNode = record.toNode;
        if (ReadLinkText(link, *m_textRequest, output, state)) {
            if (i + 1 == path.size()) {
                state.nextSelectorB = kNoTag;
                state.nextLink = 0;
                state.lastLink = 1;
            } else {
                state.nextLink = path[i + 1];
                std::uint32_t selectorA = kNoTag;
                std::uint32_t selectorB = kNoTag;
                try {
                    Texts().readSelectors(state.nextLink, selectorA, selectorB);
                } catch (const TextDatabase::xLink&) {
                    // An unreadable next link is no error for this one: its lines tagged for the
                    // next link are just not written.
                    selectorB = kNoTag;
                } catch (const TextDatabase::xTextDBMsg&) {
                    selectorB = kNoTag;
                }
                state.nextSelectorB = selectorB;
            }
            // Comes after the next link's fields are set, because EmitLine and the merge test read
            // them.
            EmitLinkText(output, state);
        }
        state.newInstruction = 0;
        // Moves the walk on even when the text could not be read. previousFromNode has to take
        // fromNode before that is overwritten with this link's end.
        state.curSelectorA = m_textRequest->selectorA;
        state.previousFromNode = state.fromNode;
        state.fromNode = record.toNode;
        state.previousLink = link;
    }
    if (section.EndPlace().OffNetwork()) EndOffNetwork(output, section.EndPlace(), state);
    // SectionTotals reads these costs, and they need the section's time and distance, so the
    // clearing comes last.
    ComputeCosts(state);
    SectionTotals(output, section, state);
    state.timeSection = 0.0f;
    state.distanceSection = 0.0f;
}

void TGTextGen::EmitLinkText(TextSink& output, TextGenState& state) {
    RawLinkText& text = *m_textRequest->processor;
    // Counted down only after EmitLine, so a three-line text is seen as 3, 2, 1 and the last line
    // finds 1. The guard below keeps the unsigned count from wrapping if more lines arrive than
    // were counted.
    state.linesLeft = text.lineCount();
    state.emittedKinds = 0;
    if (state.linesLeft == 0) {
        EmitNoTextLink(output, state);
        return;
    }
    TextData& line = m_line;
    for (text.firstLine(line); line.hasData(); text.nextLine(line)) {
        ParseLine(line, *m_processor);
        EmitLine(output, state);
        if (state.linesLeft > 0) --state.linesLeft;
    }
}

// False means the link has already been dealt with: the no-text output is written, after an error
// line if the read threw, and the caller must not emit lines for it.
bool TGTextGen::ReadLinkText(std::uint32_t link, LinkTextRequest& request, TextSink& output, TextGenState& state) {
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
    EmitNoTextLink(output, state);
    return false;
}

// Fails without an error line, since the link is read again in its own turn and ReadLookAhead's
// caller only needs to know whether there is text.
bool TGTextGen::ReadLookAhead(std::uint32_t link) {
    try {
        return Texts().readText(link, *m_lookAheadRequest) != 0;
    } catch (const TextDatabase::xLink&) {
    } catch (const TextDatabase::xTextDBMsg&) {}
    return false;
}

// Writes nothing and only counts the distance. An override that does not call this has to add it
// itself, or the totals fall short; the same holds for DistanceLineText.
void TGTextGen::DistanceLine(TextSink&, float distance, const std::string&, const std::string&, TextGenState& state) {
    AddDistance(distance, state);
}

void TGTextGen::DistanceLineText(TextSink&, float distance, const std::string&, const TextData&, bool,
                                 TextGenState& state) {
    AddDistance(distance, state);
}

int TGTextGen::Warning(TextSink& output, const std::string& message) {
    // Closes the pending line so the message starts its own. The prefix goes through the filtered
    // Write, the message through WriteLiteral so that its characters stay as they are.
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

void TGTextGen::WriteTotals(TextSink& output, TextGenState& state) {
    output << Field<1> << state.distanceTotal << Field<2> << state.distanceLeg << Field<3> << state.timeTotal
           << Field<4> << state.timeLeg;
    // The leg figures restart once shown, while the route totals run on: after lines at 3 and 5
    // the second shows a leg of 2.
    state.distanceLeg = 0.0f;
    state.timeLeg = 0.0f;
}

}  // namespace tarvo
