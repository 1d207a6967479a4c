#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/netwriter/text_writer.h"
#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// What a driver is told on leaving a junction over a link, after arriving
/// over another.
enum class Turn {
    kAhead,  ///< straight on along the same road: nothing to say
    kContinue,
    kBearLeft,
    kBearRight,
    kLeft,
    kRight,
    kSharpLeft,
    kSharpRight,
    kEnterRoundabout,
    kLeaveRoundabout,
};

/// The turn from link `in` onto link `out` at the node between them, by the
/// angle between the last stretch of `in` and the first of `out`: within 20°
/// ahead "continue", to 60° "bear", to 135° "turn", beyond that "sharp".
/// `ahead` says that `out` is the way on along the same road for `in`.
/// Roundabouts: entering one, and leaving one, are turns of their own.
Turn TurnBetween(const LatLon& node, const RoadGraph::Link& in, const RoadGraph::Link& out, bool ahead);

/// The angle at `node` from the direction of arriving over `in` to the
/// direction of leaving over `out`, in degrees: positive to the right, in
/// (-180, 180].
double TurnAngle(const LatLon& node, const RoadGraph::Link& in, const RoadGraph::Link& out);

/// The link texts of a network for text format 0 and the node flags that go
/// with them.
///
/// Each link L arriving at a node gets selector A: its number among the links
/// arriving there (0 to 7; 8 for the ninth and later, which get no turn
/// lines). The text of each link M leaving the node holds, for every way in
/// L, a line tagged with L's selector A that tells the turn from L onto M
/// ("Turn left onto High Street"), except where M is the way on along the
/// same road; then M's selector B is L's selector A and the node gets the
/// straight-through flag, so that the route text folds the two links into
/// one instruction. Leaving a roundabout over a link that carries an exit
/// number says which exit ("Take the 2nd exit onto High Street").
/// An instruction-start line ("Start on High Street")
/// serves the first link of a route; a distance line with the road's name
/// ends every text. Frequent phrases are tokens.
struct DirectionTexts {
    netwriter::TextDescription texts;
    /// nodeFlags of every node, entry 0 for node 0.
    std::vector<std::uint16_t> nodeFlags;
};

class DirectionTextBuilder {
public:
    /// Longest road name written into a line, in raw bytes (a character from
    /// 0x80 up takes two). A decoded line holds at most 79 bytes, and the
    /// reader takes at most 1023 bytes of a text: eight turn lines, the start
    /// line and the distance line of at most 64 bytes each stay below it. A
    /// numbered exit's line ("Take the 2nd exit onto") holds a second token
    /// and the ordinal as text, at most ten bytes more, and stays below
    /// both: an exit node is reached from at most eight entries.
    static constexpr std::size_t kLongestName = 60;

    DirectionTexts Build(const OsmExtract& extract, const RoadGraph& graph) const;

    /// The token phrases, by token number.
    static std::vector<std::string> Phrases();
    /// The token number of a turn's phrase, with or without a road name after it.
    static std::uint16_t TokenOf(Turn turn, bool named);
    /// The token number of the start phrase.
    static std::uint16_t StartToken(bool named);

    /// A road name as raw link text: bytes from 0x80 up as literals, cut to
    /// kLongestName bytes without splitting a literal.
    static std::string RawName(const std::string& name);
};

/// The name that directions give a road way: "name (ref)", the name or the
/// ref alone, Windows-1252; empty for an unnamed way.
std::string DirectionName(const Tags& tags);

}  // namespace tarvo::build
