#include "tools/serve/route_manoeuvres.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tarvo/network/built_network.h"
#include "tarvo/network/measured_line.h"
#include "tarvo/network/network_geometry.h"
#include "tools/serve/link_road_names.h"

namespace tarvo::cli {

namespace {

// The bits of a link's attributes word read here (docs/attribute-bits.md).
constexpr std::uint16_t kGradeMask = 0x0003;
constexpr std::uint16_t kGradeMotorway = 0x0001;
constexpr std::uint16_t kRoundabout = 0x0010;
constexpr std::uint16_t kSlipRoad = 0x4000;

constexpr double kEarthRadiusMetres = 6371008.8;
// How far before and after a junction the road's bearing is taken, in
// metres: a driver judges a turn by where the road goes, not by its first
// metre.
constexpr double kBearingMetres = 20.0;
// Turn angles in degrees: below kStraight the road goes on ahead.
constexpr double kStraight = 25.0;
constexpr double kSlight = 60.0;
constexpr double kPlain = 140.0;
constexpr double kSharp = 170.0;
// A link time counts tenths of a minute.
constexpr double kSecondsPerTimeUnit = 6.0;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

/// Degrees clockwise from north, 0 to 360, from a to b; 0 when they meet.
double Bearing(LatLon a, LatLon b) {
    if (a == b) return 0.0;
    const double y = std::sin(Radians(b.lon - a.lon)) * std::cos(Radians(b.lat));
    const double x = std::cos(Radians(a.lat)) * std::sin(Radians(b.lat)) -
                     std::sin(Radians(a.lat)) * std::cos(Radians(b.lat)) * std::cos(Radians(b.lon - a.lon));
    const double degrees = std::atan2(y, x) * 180.0 / std::numbers::pi;
    return std::fmod(std::round(degrees) + 360.0, 360.0);
}

/// The turn from one bearing to another: -180 to 180, right positive.
double TurnAngle(double before, double after) {
    double angle = std::fmod(after - before + 540.0, 360.0) - 180.0;
    return angle == -180.0 ? 180.0 : angle;
}

std::string Modifier(double angle) {
    const double size = std::abs(angle);
    if (size < kStraight) return "straight";
    if (size >= kSharp) return "uturn";
    const std::string side = angle > 0 ? "right" : "left";
    if (size < kSlight) return "slight " + side;
    if (size < kPlain) return side;
    return "sharp " + side;
}

/// The leg's line cut at its junctions: where each link's stretch begins
/// and ends in the line, and its seconds.
struct LegPieces {
    std::vector<std::size_t> start;  ///< point index where piece k begins; one more entry, the last point
    std::vector<double> at;          ///< metres along the line to the same points
    std::vector<double> seconds;     ///< per piece

    /// `measured` measures the leg's line.
    LegPieces(const RouteLeg& leg, const BuiltNetwork& network, const NetworkGeometry& geometry,
              const MeasuredLine& measured) {
        const std::vector<LatLon>& line = leg.line;
        const std::size_t count = leg.links.size();
        start.push_back(0);
        std::size_t cursor = 0;
        for (std::size_t k = 1; k < count; ++k) {
            if (line.empty()) {
                start.push_back(0);
                continue;
            }
            const LatLon junction = geometry.Position(network.Link(leg.links[k - 1]).toNode);
            // The junction's vertex is a point of the line, found by
            // comparing points; the nearest point ahead stands in should
            // rounding ever differ.
            const auto same = std::find(line.begin() + static_cast<std::ptrdiff_t>(cursor), line.end(), junction);
            if (same != line.end()) {
                cursor = static_cast<std::size_t>(same - line.begin());
                start.push_back(cursor);
                continue;
            }
            std::size_t best = cursor;
            double bestMetres = Metres(line[cursor], junction);
            for (std::size_t i = cursor; i < line.size() && bestMetres > 0.0; ++i) {
                const double metres = Metres(line[i], junction);
                if (metres < bestMetres) {
                    best = i;
                    bestMetres = metres;
                }
            }
            start.push_back(best);
            cursor = best;
        }
        start.push_back(line.empty() ? 0 : line.size() - 1);
        for (const std::size_t i : start) at.push_back(line.empty() ? 0.0 : measured.MetresTo(i));

        double total = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const double pieceMetres = at[k + 1] - at[k];
            double piece = network.Link(leg.links[k]).time * kSecondsPerTimeUnit;
            if (k == 0 || k + 1 == count) {
                // A point's own link is driven in part.
                const std::vector<LatLon> shape = geometry.Shape(leg.links[k]);
                const double shapeMetres = MeasuredLine(shape).Metres();
                piece *= shapeMetres > 0.0 ? std::min(1.0, pieceMetres / shapeMetres) : 0.0;
            }
            seconds.push_back(piece);
            total += piece;
        }
        // The leg's own total counts access legs and rounding the links'
        // times do not; it is shared out by the links' times, or by metres
        // where they have none.
        const double legMetres = at.back();
        for (std::size_t k = 0; k < count; ++k) {
            if (total > 0.0)
                seconds[k] *= leg.durationSeconds / total;
            else
                seconds[k] = legMetres > 0.0 ? leg.durationSeconds * (at[k + 1] - at[k]) / legMetres : 0.0;
        }
    }

    /// The bearings over some metres before and after a point of the line,
    /// kept within the neighbouring junctions unless those are closer than a
    /// metre.
    double Before(const MeasuredLine& measured, std::size_t k) const {
        const double here = at[k];
        const double lowest = k > 0 && here - at[k - 1] >= 1.0 ? at[k - 1] : 0.0;
        return Bearing(measured.At(std::max(lowest, here - kBearingMetres)), measured.At(here));
    }
    double After(const MeasuredLine& measured, std::size_t k) const {
        const double here = at[k];
        const double highest = k + 1 < at.size() && at[k + 1] - here >= 1.0 ? at[k + 1] : at.back();
        return Bearing(measured.At(here), measured.At(std::min(highest, here + kBearingMetres)));
    }
};

/// The roads a driver could take at the node, arriving from the node from:
/// every link leaving it but the one straight back.
std::size_t Choices(const BuiltNetwork& network, std::uint32_t node, std::uint32_t from) {
    std::size_t choices = 0;
    for (std::uint32_t link = network.FirstLink(node); link < network.EndLink(node); ++link) {
        const LinkRecord& record = network.Link(link);
        if (!record.IsBan() && record.toNode != from) ++choices;
    }
    return choices;
}

/// Whether a road leaving the node other than the one taken goes on more
/// nearly ahead than the turn's angle: then even a small angle is a turn
/// off the road ahead.
bool StraighterRoadLeaves(const BuiltNetwork& network, const NetworkGeometry& geometry, std::uint32_t node,
                          std::uint32_t from, std::uint32_t taken, double before, double angle) {
    for (std::uint32_t link = network.FirstLink(node); link < network.EndLink(node); ++link) {
        const LinkRecord& record = network.Link(link);
        if (link == taken || record.IsBan() || record.toNode == from) continue;
        const std::vector<LatLon> shape = geometry.Shape(link);
        const MeasuredLine measured(shape);
        const double after = Bearing(shape.front(), measured.At(std::min(kBearingMetres, measured.Metres())));
        if (std::abs(TurnAngle(before, after)) < std::abs(angle)) return true;
    }
    return false;
}

/// The exit a link from a roundabout's entry to an exit takes: its rank by length among the
/// roundabout links leaving its entry, which run round the ring to each
/// exit.
unsigned ExitNumber(const BuiltNetwork& network, std::uint32_t link) {
    const std::uint32_t entry = network.FromNode(link);
    unsigned rank = 1;
    const LinkRecord& taken = network.Link(link);
    for (std::uint32_t other = network.FirstLink(entry); other < network.EndLink(entry); ++other) {
        const LinkRecord& record = network.Link(other);
        if (other == link || record.IsBan() || (record.attributes & kRoundabout) == 0) continue;
        if (record.distance < taken.distance || (record.distance == taken.distance && other < link)) ++rank;
    }
    return rank;
}

/// The exit taken off a ring the network holds as drawn (one that has
/// too many entries, or a place on it, to be held as links from entry to
/// exit), over the ring's links from first to before out: the ring nodes
/// passed where a road leads out, and the one left at.
unsigned ExitsPassed(const BuiltNetwork& network, const std::vector<std::uint32_t>& links, std::size_t first,
                     std::size_t out) {
    unsigned exits = 1;
    for (std::size_t k = first; k + 1 < out; ++k) {
        const std::uint32_t node = network.Link(links[k]).toNode;
        for (std::uint32_t link = network.FirstLink(node); link < network.EndLink(node); ++link) {
            const LinkRecord& record = network.Link(link);
            if (!record.IsBan() && (record.attributes & kRoundabout) == 0) {
                ++exits;
                break;
            }
        }
    }
    return exits;
}

}  // namespace

double Metres(LatLon a, LatLon b) {
    const double dLat = Radians(b.lat - a.lat);
    const double dLon = Radians(b.lon - a.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(Radians(a.lat)) * std::cos(Radians(b.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<Manoeuvre> LegManoeuvres(const RouteLeg& leg, const BuiltNetwork& network, const NetworkGeometry& geometry,
                                     LinkRoadNames& roads) {
    const MeasuredLine measured(leg.line);
    const LegPieces pieces(leg, network, geometry, measured);
    const std::vector<std::uint32_t>& links = leg.links;
    const auto road = [&](std::size_t k) { return roads.Label(links[k]); };
    const auto name = [&](std::size_t k) { return roads.WholeName(links[k]); };
    // The node a link leaves: where the link before it arrives, when it is
    // one of that node's links (as a leg's links follow on), else searched.
    const auto leaves = [&](std::size_t k) {
        if (k > 0) {
            const std::uint32_t node = network.Link(links[k - 1]).toNode;
            if (node != 0 && network.FirstLink(node) <= links[k] && links[k] < network.EndLink(node)) return node;
        }
        return network.FromNode(links[k]);
    };
    const LatLon first = leg.line.empty() ? LatLon{} : leg.line.front();
    const LatLon last = leg.line.empty() ? LatLon{} : leg.line.back();

    std::vector<Manoeuvre> manoeuvres;
    std::vector<std::size_t> startPiece;
    Manoeuvre depart;
    depart.type = "depart";
    depart.location = first;
    depart.bearingAfter = pieces.After(measured, 0);
    if (!links.empty()) {
        depart.road = road(0);
        depart.name = name(0);
    }
    manoeuvres.push_back(depart);
    startPiece.push_back(0);

    // A leg without a line (none is made so) has nothing between its ends.
    for (std::size_t k = 1; k < links.size() && !leg.line.empty(); ++k) {
        const LinkRecord& in = network.Link(links[k - 1]);
        const LinkRecord& out = network.Link(links[k]);
        // Leaving a roundabout is the roundabout's own manoeuvre.
        if ((in.attributes & kRoundabout) != 0) continue;
        const bool inSlip = (in.attributes & kSlipRoad) != 0;
        const bool outSlip = (out.attributes & kSlipRoad) != 0;
        const bool newName = road(k) != road(k - 1);
        const bool rampOrMerge = inSlip != outSlip && (outSlip || (out.attributes & kGradeMask) == kGradeMotorway);
        // Along the road where nothing else leaves there is no manoeuvre,
        // whatever its bearings (the road taken is one of the choices
        // unless it leads straight back).
        const std::uint32_t cameFrom = leaves(k - 1);
        if (!newName && (out.attributes & kRoundabout) == 0 && !rampOrMerge && out.toNode != cameFrom &&
            Choices(network, in.toNode, cameFrom) <= 1)
            continue;
        Manoeuvre next;
        next.location = leg.line[pieces.start[k]];
        next.bearingBefore = pieces.Before(measured, k);
        next.bearingAfter = pieces.After(measured, k);
        const double angle = TurnAngle(next.bearingBefore, next.bearingAfter);
        next.modifier = Modifier(angle);
        next.road = road(k);
        // The link whose road names the manoeuvre: its whole name is read
        // only for a manoeuvre made.
        std::size_t named = k;
        if ((out.attributes & kRoundabout) != 0) {
            next.type = "roundabout";
            // The links round the ring up to the way out.
            std::size_t out = k + 1;
            while (out < links.size() && (network.Link(links[out]).attributes & kRoundabout) != 0) ++out;
            next.exit = out == k + 1 ? ExitNumber(network, links[k]) : ExitsPassed(network, links, k, out);
            // The road taken at the exit names the manoeuvre, and the turn
            // is judged from the entry to the way out.
            if (out < links.size()) {
                next.road = road(out);
                named = out;
                next.modifier = Modifier(TurnAngle(next.bearingBefore, pieces.After(measured, out)));
            }
        } else if (outSlip && !inSlip) {
            next.type = (in.attributes & kGradeMask) == kGradeMotorway ? "off ramp" : "on ramp";
        } else if (inSlip && !outSlip && (out.attributes & kGradeMask) == kGradeMotorway) {
            next.type = "merge";
        } else if (std::abs(angle) < kStraight) {
            if (StraighterRoadLeaves(network, geometry, in.toNode, cameFrom, links[k], next.bearingBefore, angle)) {
                next.type = newName ? "turn" : "continue";
                next.modifier = angle < 0 ? "slight left" : "slight right";
            } else if (!newName) {
                continue;
            } else {
                next.type = "new name";
            }
        } else if (!newName && Choices(network, in.toNode, cameFrom) <= 1) {
            // A bend of the road where nothing else leaves.
            continue;
        } else if (!newName && std::abs(angle) < kSlight &&
                   !StraighterRoadLeaves(network, geometry, in.toNode, cameFrom, links[k], next.bearingBefore, angle)) {
            // The road curves on where a side road leaves: keeping to it is
            // the way ahead, as a mountain road's bends are.
            continue;
        } else {
            next.type = newName ? "turn" : "continue";
        }
        next.name = name(named);
        manoeuvres.push_back(next);
        startPiece.push_back(k);
    }

    Manoeuvre arrive;
    arrive.type = "arrive";
    arrive.location = last;
    arrive.bearingBefore = pieces.Before(measured, pieces.at.size() - 1);
    arrive.road = manoeuvres.back().road;
    arrive.name = manoeuvres.back().name;
    arrive.firstPoint = arrive.lastPoint = pieces.start.back();
    startPiece.push_back(leg.line.empty() ? 0 : links.size());

    for (std::size_t m = 0; m < manoeuvres.size(); ++m) {
        const std::size_t from = startPiece[m];
        const std::size_t to = startPiece[m + 1];
        Manoeuvre& step = manoeuvres[m];
        step.firstPoint = pieces.start[from];
        step.lastPoint = pieces.start[to];
        step.metres = pieces.at[to] - pieces.at[from];
        for (std::size_t k = from; k < to; ++k) step.seconds += pieces.seconds[k];
    }
    manoeuvres.push_back(arrive);
    return manoeuvres;
}

std::vector<double> SegmentSeconds(const RouteLeg& leg, const BuiltNetwork& network, const NetworkGeometry& geometry) {
    const MeasuredLine measured(leg.line);
    const LegPieces pieces(leg, network, geometry, measured);
    std::vector<double> seconds(leg.line.size() < 2 ? 0 : leg.line.size() - 1, 0.0);
    for (std::size_t k = 0; k + 1 < pieces.start.size() && k < pieces.seconds.size(); ++k) {
        const double pieceMetres = pieces.at[k + 1] - pieces.at[k];
        for (std::size_t i = pieces.start[k]; i < pieces.start[k + 1]; ++i) {
            const double metres = Metres(leg.line[i], leg.line[i + 1]);
            seconds[i] = pieceMetres > 0.0 ? pieces.seconds[k] * metres / pieceMetres : 0.0;
        }
    }
    return seconds;
}

}  // namespace tarvo::cli
