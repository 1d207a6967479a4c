#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/network_records.h"
#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routetext/line_processor.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routetext/text_gen_state.h"
#include "tarvo/routetext/text_sink.h"

namespace tarvo {

class BuiltNetwork;
class GazetteerManager;
class RoadDatabase;
class Route;
class RouteSection;
class TreeBuild;

/// Turns a calculated route into driving directions written to a TextSink:
/// walks the route section by section and link by link, keeps the distance
/// and time totals, reads each link's text and hands its lines to EmitLine,
/// which each concrete generator implements.
///
/// What changes during one run lives in a TextGenState that Generate makes and
/// passes to each operation; an operation's signature shows whether it reads
/// the run's state (const) or changes it. The generator itself keeps only what
/// holds from one run to the next.
///
/// Owns its line processor, the processor's clone for reading ahead and both
/// text requests; the network, roads, text database, gazetteer and tree are
/// borrowed and may be absent (the accessors then throw).
///
/// Times are tenths of a minute multiplied by the time factor; distances are
/// in the unit the route shows.
///
/// @throws TGTextGen::xInvalidIDCode for a link, node or road number that
///         the network or road database rejects; std::logic_error for a
///         missing component, route or place; what the text database and the
///         token expander throw, as described at each operation.
class TGTextGen {
public:
    /// A link, node or road number that names nothing usable.
    class TARVO_API xInvalidIDCode : public std::logic_error {
    public:
        xInvalidIDCode(const std::string& text, std::uint32_t code) : std::logic_error(text), m_code(code) {}
        std::uint32_t Code() const { return m_code; }

    private:
        std::uint32_t m_code;
    };

    TGTextGen(std::unique_ptr<LineProcessor> processor, const BuiltNetwork* network, const RoadDatabase* roads,
              TextDatabase* texts, GazetteerManager* gazetteer, const TreeBuild* treeBuild);
    virtual ~TGTextGen();
    TGTextGen(const TGTextGen&) = delete;
    TGTextGen& operator=(const TGTextGen&) = delete;

    /// Describes the whole route set by SetRoute, with a fresh TextGenState.
    /// @throws std::logic_error "No Route specified" or "Route is invalid".
    virtual void Generate(TextSink& output);
    /// Makes both text requests and the processor's clone; run once after
    /// construction.
    /// @throws std::logic_error "Memory allocation error for TextData",
    ///         "Memory allocation error for LookAhead TextData", "No link
    ///         processor available to process text", "No TextDatabase available".
    virtual void Prepare();
    /// Lets the next run's text depend on that run alone. Most generators
    /// keep nothing between runs; one that does forgets it here.
    virtual void ForgetEarlierRuns() {}
    /// Selectors to none and every total, link, node and flag to 0; the line
    /// processors reset.
    virtual void ResetState(TextGenState& state);
    virtual void ResetProcessors();
    /// The output for the current link, whose text textRequest holds.
    virtual void EmitLinkText(TextSink& output, TextGenState& state);
    virtual void ProcessSection(TextSink& output, const RouteSection& section, TextGenState& state);
    virtual void Header(TextSink& output, const TextGenState& state) = 0;
    virtual void SectionHeader(TextSink& output, const RouteSection& section) = 0;
    virtual void SectionTotals(TextSink& output, const RouteSection& section, const TextGenState& state) = 0;
    virtual void EmitNoTextLink(TextSink& output, TextGenState& state) = 0;
    virtual void UTurn(TextSink& output) = 0;
    virtual void StartOffNetwork(TextSink& output, const Place& place, TextGenState& state) = 0;
    virtual void EndOffNetwork(TextSink& output, const Place& place, TextGenState& state) = 0;
    virtual bool ParseLine(const TextData& line, LineProcessor& processor) { return processor.process(line); }
    virtual std::uint32_t LineKind() const { return m_processor->kind(); }
    /// The output for the line the processor last parsed.
    virtual void EmitLine(TextSink& output, TextGenState& state) = 0;
    /// Here only adds the distance (distance units of the network).
    virtual void DistanceLine(TextSink& output, float distance, const std::string& road, const std::string& text,
                              TextGenState& state);
    /// As DistanceLine with link text as the text. roadFromLinkText says
    /// whether the road came out of link text (and may hold its codes) or is
    /// a plain name.
    virtual void DistanceLineText(TextSink& output, float distance, const std::string& road, const TextData& text,
                                  bool roadFromLinkText, TextGenState& state);
    /// Ends the pending line and writes "%wn WARNING: " and the message.
    virtual int Warning(TextSink& output, const std::string& message);
    /// Ends the pending line and writes "%er " and the message.
    virtual int Error(TextSink& output, const std::string& message);

    /// The route to describe (borrowed; must outlive the generation).
    void SetRoute(const Route& route);
    /// Multiplies every link time; set before each generation.
    void SetTimeFactor(float factor) { m_timeFactor = factor; }
    /// The network definition's generator flag: 1 when link distances are
    /// tenths of a mile, 0 when they are tenths of a kilometre.
    void SetGeneratorFlag(std::int32_t flag) { m_networkInMiles = flag; }

    const BuiltNetwork& Network() const;
    const RoadDatabase& Roads() const;
    TextDatabase& Texts() const;
    GazetteerManager& Gazetteer() const;
    const TreeBuild& Tree() const;

    /// @throws xInvalidIDCode "Invalid link number" for link 0 or beyond the
    ///         table, "Link is a banned link record" for a banned-turn record.
    const LinkRecord& GetLinkRecord(std::uint32_t link) const;
    /// @throws xInvalidIDCode "Invalid node number" for node 0 or beyond.
    const NodeRecord& GetNodeRecord(std::uint32_t node) const;
    /// How many banned-turn records the node has.
    std::uint32_t BannedTurnCount(std::uint32_t node) const;
    /// "name, region". @throws std::logic_error "Invalid Place" for a place
    /// without node or name.
    std::string PlaceText(const Place& place) const;
    /// PlaceText of the gazetteer's place at the node, or "Unknown Node n".
    std::string NodePlaceText(std::uint32_t node) const;
    /// The name of the gazetteer's place at the node, or "Unknown Node n".
    std::string NodeName(std::uint32_t node) const;
    /// The name, with ", region" when flag bits 6 and 7 are both clear.
    std::string DisplayName(const Place& place) const;
    /// The road's name; "?" when the road database has none for the number.
    std::string RoadText(std::uint16_t road) const;
    /// The name of the link's road, with "," and the reverse link's road name
    /// when the way back runs on another road.
    std::string RoadLabel(std::uint32_t node, std::uint32_t link) const;
    /// Reads the link's text into the request. A text the files cannot give
    /// becomes an error line and the current link's own distance line; false
    /// then.
    bool ReadLinkText(std::uint32_t link, LinkTextRequest& request, TextSink& output, TextGenState& state);
    /// How the route's start place is named at the head of the directions.
    std::string StartDescription(const Place& place) const;

protected:
    static constexpr std::uint8_t kPlaceFlagBit6 = 0x40;
    static constexpr std::uint8_t kPlaceFlagBit7 = 0x80;
    static bool NamedByRegion(const Place& place) { return (place.flags & (kPlaceFlagBit6 | kPlaceFlagBit7)) == 0; }

    const Route& CurrentRoute() const;
    /// Adds a link's time, multiplied by the time factor, to the three times.
    void AddTime(std::uint16_t time, TextGenState& state) const;
    /// Adds a distance given in the network's unit, converted to the route's,
    /// to the three distances.
    void AddDistance(float distance, TextGenState& state) const;
    /// The depart and arrive times of the section's options, the route's or
    /// the tree's defaults; an arrival gives the departure worked back.
    void TakeTimes(const RouteSection* section, TextGenState& state) const;
    void ComputeCosts(TextGenState& state) const;
    /// Reads another link's text into the look-ahead request; false for no text.
    bool ReadLookAhead(std::uint32_t link);
    /// Writes the four totals into fields 1 to 4 and clears the leg totals.
    static void WriteTotals(TextSink& output, TextGenState& state);

    // What holds from one run to the next. The state of a run is not here:
    // it is the TextGenState that Generate passes down.

    /// The route the next run describes (borrowed); set by SetRoute.
    const Route* m_route = nullptr;
    /// 1 when link distances are tenths of a mile; set by SetGeneratorFlag
    /// (or the plain generator's Prepare).
    std::int32_t m_networkInMiles = 0;
    /// Multiplies every link time; set by SetTimeFactor before each run.
    float m_timeFactor = 1.0f;

    /// Prepare has run to its end.
    bool m_prepared = false;
    // Made by Prepare and reused by every run. While a link is described,
    // m_textRequest holds its text and m_processor the line being emitted; the
    // look-ahead pair reads another link's text without disturbing them.
    std::unique_ptr<LinkTextRequest> m_textRequest;
    std::unique_ptr<LinkTextRequest> m_lookAheadRequest;
    std::unique_ptr<LineProcessor> m_processor;
    std::unique_ptr<LineProcessor> m_lookAheadProcessor;
    // The line each walk over a link's text is at, kept so that the walks of
    // one run and the next reuse their room.
    TextData m_line;
    TextData m_lookAheadLine;

    // Borrowed; each may be absent.
    const BuiltNetwork* m_network;
    const RoadDatabase* m_roads;
    TextDatabase* m_texts;
    GazetteerManager* m_gazetteer;
    const TreeBuild* m_treeBuild;
};

}  // namespace tarvo
