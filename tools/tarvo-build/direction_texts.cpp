#include "tools/tarvo-build/direction_texts.h"

#include <array>
#include <cmath>
#include <numbers>

#include "tarvo/routetext/link_text_codes.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/road_numbers.h"

namespace tarvo::build {

namespace {

constexpr double kAheadAngle = 20.0;
constexpr double kSameRoadAheadAngle = 45.0;
constexpr double kBearAngle = 60.0;
constexpr double kTurnAngle = 135.0;
constexpr std::uint32_t kSelectors = 8;
/// Junctions closer than this are one manoeuvre, in metres.
constexpr double kCloseJunctionMetres = 20.0;
constexpr std::size_t kRoadLabelLength = 8;

/// The phrases of each turn, with a road name to follow and without.
struct TurnPhrases {
    Turn turn;
    const char* named;
    const char* unnamed;
};
constexpr std::array<TurnPhrases, 9> kTurnPhrases{{
    {Turn::kContinue, "Continue onto", "Continue"},
    {Turn::kBearLeft, "Bear left onto", "Bear left"},
    {Turn::kBearRight, "Bear right onto", "Bear right"},
    {Turn::kLeft, "Turn left onto", "Turn left"},
    {Turn::kRight, "Turn right onto", "Turn right"},
    {Turn::kSharpLeft, "Turn sharp left onto", "Turn sharp left"},
    {Turn::kSharpRight, "Turn sharp right onto", "Turn sharp right"},
    {Turn::kEnterRoundabout, "Enter the roundabout", "Enter the roundabout"},
    {Turn::kLeaveRoundabout, "Leave the roundabout onto", "Leave the roundabout"},
}};
constexpr const char* kStartNamed = "Start on";
constexpr const char* kStartUnnamed = "Start";
/// Leaving a roundabout by a numbered exit: "Take the", the exit's ordinal
/// as text ("2nd"), then "exit onto" and the road, or "exit" alone.
constexpr std::array<const char*, 3> kExitPhrases{"Take the", "exit onto", "exit"};
constexpr std::uint16_t kFirstExitToken = 2 + 2 * kTurnPhrases.size();
constexpr std::uint16_t kTakeTheToken = kFirstExitToken;
constexpr std::uint16_t kExitOntoToken = kFirstExitToken + 1;
constexpr std::uint16_t kExitToken = kFirstExitToken + 2;

/// Compass bearing from a to b in degrees, on the local flat projection.
double Bearing(const LatLon& a, const LatLon& b) {
    const double east = (b.lon - a.lon) * std::cos(a.lat * std::numbers::pi / 180.0);
    return std::atan2(east, b.lat - a.lat) * 180.0 / std::numbers::pi;
}

bool IsRoundabout(const RoadGraph::Link& link) { return (link.attributes & attribute::kRoundabout) != 0; }

/// One road: the same label (ref or name), or both without one, so that
/// going straight on from one unnamed way to the next needs no words.
bool SameRoad(const RoadGraph::Link& a, const RoadGraph::Link& b) { return a.road == b.road; }

void AppendToken(std::string& raw, std::uint16_t token) {
    raw += static_cast<char>(kCodeTokenFirst + token / 256);
    raw += static_cast<char>(token % 256);
}

/// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st".
std::string Ordinal(unsigned number) {
    const unsigned lastTwo = number % 100;
    const unsigned last = number % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(number) + suffix;
}

void AppendDistance(std::string& raw, std::uint16_t tenths) {
    raw += static_cast<char>(kCodeDistance);
    if (tenths < kDistanceWide) {
        raw += static_cast<char>(tenths);
    } else {
        raw += static_cast<char>(kDistanceWide);
        raw += static_cast<char>(tenths & 0xFF);
        raw += static_cast<char>(tenths >> 8);
    }
}

/// The link out of a node that goes on from link `in` without a word to the
/// driver, or the number of links when every way out needs one: round a
/// roundabout; the only way out that neither turns back nor enters or
/// leaves a roundabout, when it bends by 60° at most (a road that changes
/// its name or number, with no other road to take); the straightest way out on the same road within
/// 45° (at any angle after a link of a few metres); else a way straight ahead (within 20°) on another road when every
/// other way out turns off by more than 45°, where the road goes on under
/// a new name.
std::size_t WayOn(const RoadGraph& graph, const LatLon& node, std::size_t in, const std::vector<std::size_t>& outs) {
    const RoadGraph::Link& inLink = graph.links[in];
    const std::size_t none = graph.links.size();
    // A link of a few metres between two junctions (a zig-zag, the gap of a
    // dual carriageway) is part of the manoeuvre before it: the turn onto it
    // was judged along the road beyond it, so the road it leads on to needs
    // no second word.
    const bool closeJunction = inLink.metres < kCloseJunctionMetres;
    std::vector<std::size_t> choices;
    for (std::size_t out : outs) {
        const RoadGraph::Link& outLink = graph.links[out];
        if (outLink.to == inLink.from) continue;  // the search never turns back
        if (IsRoundabout(inLink) && IsRoundabout(outLink)) return out;
        choices.push_back(out);
    }
    std::size_t sameRoad = none, straightest = none;
    double sameRoadAngle = 360.0, straightestAngle = 180.0, secondAngle = 180.0;
    for (std::size_t out : choices) {
        const RoadGraph::Link& outLink = graph.links[out];
        // Entering or leaving a roundabout is always told.
        if (IsRoundabout(inLink) != IsRoundabout(outLink)) continue;
        const double angle = std::abs(TurnAngle(node, inLink, outLink));
        if (choices.size() == 1 && (angle <= kBearAngle || closeJunction)) return out;
        const bool nearlyAhead = angle <= kSameRoadAheadAngle || closeJunction;
        if (SameRoad(inLink, outLink) && nearlyAhead && angle < sameRoadAngle) {
            sameRoad = out;
            sameRoadAngle = angle;
        }
        if (angle < straightestAngle) {
            secondAngle = straightestAngle;
            straightest = out;
            straightestAngle = angle;
        } else {
            secondAngle = std::min(secondAngle, angle);
        }
    }
    if (sameRoad != none) return sameRoad;
    if (straightestAngle <= kAheadAngle && secondAngle > kSameRoadAheadAngle) return straightest;
    return none;
}

}  // namespace

double TurnAngle(const LatLon& node, const RoadGraph::Link& in, const RoadGraph::Link& out) {
    double angle = Bearing(node, out.afterFrom) - Bearing(in.beforeTo, node);
    while (angle > 180.0) angle -= 360.0;
    while (angle <= -180.0) angle += 360.0;
    return angle;
}

Turn TurnBetween(const LatLon& node, const RoadGraph::Link& in, const RoadGraph::Link& out, bool ahead) {
    if (ahead) return Turn::kAhead;
    if (IsRoundabout(out) && !IsRoundabout(in)) return Turn::kEnterRoundabout;
    if (IsRoundabout(in) && !IsRoundabout(out)) return Turn::kLeaveRoundabout;
    const double angle = TurnAngle(node, in, out);
    const double size = std::abs(angle);
    if (size <= kAheadAngle) return Turn::kContinue;
    if (size <= kBearAngle) return angle > 0 ? Turn::kBearRight : Turn::kBearLeft;
    if (size <= kTurnAngle) return angle > 0 ? Turn::kRight : Turn::kLeft;
    return angle > 0 ? Turn::kSharpRight : Turn::kSharpLeft;
}

std::vector<std::string> DirectionTextBuilder::Phrases() {
    std::vector<std::string> phrases{kStartNamed, kStartUnnamed};
    for (const TurnPhrases& turn : kTurnPhrases) {
        phrases.emplace_back(turn.named);
        phrases.emplace_back(turn.unnamed);
    }
    phrases.insert(phrases.end(), kExitPhrases.begin(), kExitPhrases.end());
    return phrases;
}

std::uint16_t DirectionTextBuilder::StartToken(bool named) { return named ? 0 : 1; }

std::uint16_t DirectionTextBuilder::TokenOf(Turn turn, bool named) {
    for (std::size_t i = 0; i < kTurnPhrases.size(); ++i) {
        if (kTurnPhrases[i].turn == turn) return static_cast<std::uint16_t>(2 + 2 * i + (named ? 0 : 1));
    }
    return StartToken(named);
}

std::string DirectionTextBuilder::RawName(const std::string& name) {
    std::string raw;
    for (char c : name) {
        const bool literal = static_cast<unsigned char>(c) >= 0x80;
        if (raw.size() + (literal ? 2 : 1) > kLongestName) break;
        if (literal) raw += static_cast<char>(kCodeLiteral);
        raw += c;
    }
    return raw;
}

std::string DirectionName(const Tags& tags) {
    const std::string name = codepage::ToWindows1252(SignValue(TagValue(tags, "name")));
    const std::string ref = codepage::ToWindows1252(SignValue(TagValue(tags, "ref")));
    if (name.empty()) return ref;
    if (ref.empty()) return name;
    return name + " (" + ref + ")";
}

DirectionTexts DirectionTextBuilder::Build(const OsmExtract& extract, const RoadGraph& graph) const {
    const std::size_t nodeCount = graph.nodes.size();
    std::vector<std::vector<std::size_t>> arriving(nodeCount + 1), leaving(nodeCount + 1);
    for (std::size_t i = 0; i < graph.links.size(); ++i) {
        arriving[graph.links[i].to].push_back(i);
        leaving[graph.links[i].from].push_back(i);
    }
    std::vector<std::uint32_t> selectorA(graph.links.size(), kNoTag), selectorB(graph.links.size(), kNoTag);
    for (std::size_t n = 1; n <= nodeCount; ++n) {
        for (std::size_t k = 0; k < arriving[n].size() && k < kSelectors; ++k) {
            selectorA[arriving[n][k]] = static_cast<std::uint32_t>(k);
        }
    }

    DirectionTexts result;
    result.nodeFlags.assign(nodeCount + 1, 0);
    std::vector<std::string> raw(graph.links.size());
    for (std::size_t n = 1; n <= nodeCount; ++n) {
        const LatLon& node = graph.nodes[n - 1].position;
        for (std::size_t in : arriving[n]) {
            if (selectorA[in] == kNoTag) continue;
            const RoadGraph::Link& inLink = graph.links[in];
            const std::size_t ahead = WayOn(graph, node, in, leaving[n]);
            for (std::size_t out : leaving[n]) {
                const RoadGraph::Link& outLink = graph.links[out];
                if (outLink.to == inLink.from) continue;  // the search never turns back
                if (out == ahead) {
                    if (selectorB[out] == kNoTag) {
                        selectorB[out] = selectorA[in];
                        result.nodeFlags[n] = kStraightThroughNode;
                    }
                    // A second way in that goes straight on into the same
                    // link has no selector left: it gets a line instead.
                    if (selectorB[out] == selectorA[in]) continue;
                }
                const std::string name = DirectionName(extract.ways[outLink.way].tags);
                const Turn turn = TurnBetween(node, inLink, outLink, false);
                std::string& text = raw[out];
                text += static_cast<char>(kCodeTagFirst + selectorA[in]);
                if (turn == Turn::kLeaveRoundabout && inLink.exitNumber != 0) {
                    AppendToken(text, kTakeTheToken);
                    text += Ordinal(inLink.exitNumber) + " ";
                    AppendToken(text, name.empty() ? kExitToken : kExitOntoToken);
                } else {
                    AppendToken(text, TokenOf(turn, !name.empty()));
                }
                if (turn != Turn::kEnterRoundabout) text += RawName(name);
                text += static_cast<char>(kLineFeed);
            }
        }
    }
    const auto& labels = graph.roads.Labels();
    for (std::size_t i = 0; i < graph.links.size(); ++i) {
        const RoadGraph::Link& link = graph.links[i];
        const std::string name = DirectionName(extract.ways[link.way].tags);
        std::string& text = raw[i];
        text += static_cast<char>(kCodeInstruction);
        AppendToken(text, StartToken(!name.empty()));
        text += RawName(name);
        text += static_cast<char>(kLineFeed);
        // The distance line names the road in full unless the road column,
        // which shows the road's label cut to eight characters, already does.
        AppendDistance(text, link.distance);
        const std::string label = link.road == 0 ? std::string() : labels[link.road - 1].substr(0, kRoadLabelLength);
        if (name != label) text += RawName(name);
        result.texts.linkTexts[i] = {std::move(text), static_cast<std::uint8_t>(selectorA[i]),
                                     static_cast<std::uint8_t>(selectorB[i])};
    }
    const std::vector<std::string> phrases = Phrases();
    for (std::size_t t = 0; t < phrases.size(); ++t) result.texts.tokens[static_cast<std::uint16_t>(t)] = phrases[t];
    return result;
}

}  // namespace tarvo::build
