#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/network/network_records.h"
#include "tarvo/routetext/line_processor.h"
#include "tarvo/routetext/text_database.h"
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

    /// Describes the whole route set by SetRoute.
    /// @throws std::logic_error "No Route specified" or "Route is invalid".
    virtual void Generate(TextSink& output);
    /// Makes both text requests and the processor's clone; run once after
    /// construction.
    /// @throws std::logic_error "Memory allocation error for TextData",
    ///         "Memory allocation error for LookAhead TextData", "No link
    ///         processor available to process text", "No TextDatabase available".
    virtual void Prepare();
    /// Selectors to none and every total, link, node and flag to 0.
    virtual void ResetState();
    virtual void ResetProcessors();
    /// The output for the current link, whose text textRequest holds.
    virtual void EmitLinkText(TextSink& output);
    virtual void ProcessSection(TextSink& output, const RouteSection& section);
    virtual void Header(TextSink& output) = 0;
    virtual void SectionHeader(TextSink& output, const RouteSection& section) = 0;
    virtual void SectionTotals(TextSink& output, const RouteSection& section) = 0;
    virtual void EmitNoTextLink(TextSink& output) = 0;
    virtual void UTurn(TextSink& output) = 0;
    virtual void StartOffNetwork(TextSink& output, const Place& place) = 0;
    virtual void EndOffNetwork(TextSink& output, const Place& place) = 0;
    virtual bool ParseLine(const TextData& line, LineProcessor& processor) { return processor.process(line); }
    virtual std::uint32_t LineKind() const { return m_processor->kind(); }
    virtual void EmitLine(TextSink& output) = 0;
    /// Here only adds the distance (distance units of the network).
    virtual void DistanceLine(TextSink& output, float distance, const std::string& road, const std::string& text);
    /// As DistanceLine with link text as the text. roadFromLinkText says
    /// whether the road came out of link text (and may hold its codes) or is
    /// a plain name.
    virtual void DistanceLineText(TextSink& output, float distance, const std::string& road, const TextData& text,
                                  bool roadFromLinkText);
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
    /// becomes an error line and the link's own distance line; false then.
    bool ReadLinkText(std::uint32_t link, LinkTextRequest& request, TextSink& output);
    /// How the route's start place is named at the head of the directions.
    std::string StartDescription(const Place& place) const;

protected:
    static constexpr std::uint8_t kPlaceFlagBit6 = 0x40;
    static constexpr std::uint8_t kPlaceFlagBit7 = 0x80;
    static bool NamedByRegion(const Place& place) { return (place.flags & (kPlaceFlagBit6 | kPlaceFlagBit7)) == 0; }

    const Route& CurrentRoute() const;
    void AddTime(std::uint16_t time);
    /// Adds a distance given in the network's unit, converted to the route's.
    void AddDistance(float distance);
    /// The depart and arrive times of the section's options, the route's or
    /// the tree's defaults; an arrival gives the departure worked back.
    void TakeTimes(const RouteSection* section);
    void ComputeCosts();
    bool HasTimesOfDay() const { return m_departTime != 0 || m_arriveTime != 0; }
    /// Reads another link's text into the look-ahead request; false for no text.
    bool ReadLookAhead(std::uint32_t link);
    /// Writes the four totals into fields 1 to 4 and clears the leg totals.
    void WriteTotals(TextSink& output);

    bool m_prepared = false;  ///< Prepare has run to its end
    const Route* m_route = nullptr;
    std::int32_t m_networkInMiles = 0;
    std::uint32_t m_currentLink = 0;
    std::uint32_t m_previousLink = 0;
    std::uint32_t m_nextLink = 0;
    std::uint32_t m_curSelectorA = kNoTag;
    std::uint32_t m_nextSelectorB = kNoTag;
    float m_timeTotal = 0.0f;
    float m_timeSection = 0.0f;
    float m_timeLeg = 0.0f;
    float m_distanceTotal = 0.0f;
    float m_distanceLeg = 0.0f;
    float m_distanceSection = 0.0f;
    std::uint32_t m_linesLeft = 0;
    std::uint32_t m_emittedKinds = 0;
    std::uint32_t m_fromNode = 0;
    std::uint32_t m_previousFromNode = 0;
    std::uint32_t m_toNode = 0;
    std::uint32_t m_newInstruction = 0;
    std::uint32_t m_lastLink = 0;
    std::unique_ptr<LinkTextRequest> m_textRequest;
    std::unique_ptr<LinkTextRequest> m_lookAheadRequest;
    std::unique_ptr<LineProcessor> m_processor;
    std::unique_ptr<LineProcessor> m_lookAheadProcessor;
    float m_timeFactor = 1.0f;
    float m_sectionCost = 0.0f;
    float m_totalCost = 0.0f;
    std::uint32_t m_arriveTime = 0;  ///< seconds after midnight; 0 = not given
    std::uint32_t m_departTime = 0;  ///< seconds after midnight; 0 = not given
    const BuiltNetwork* m_network;
    const RoadDatabase* m_roads;
    TextDatabase* m_texts;
    GazetteerManager* m_gazetteer;
    const TreeBuild* m_treeBuild;
};

}  // namespace tarvo
