#include "tarvo/engine/route_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tarvo/network/measured_line.h"
#include "tarvo/routetext/route_text_result.h"

namespace tarvo {

namespace {

/// An instruction row carries text and no numbers; a row of numbers closes
/// the step the instruction opened.
bool CarriesNumbers(const DirectionLine& line) {
    return line.legFlag != 0 || line.legDistance != 0.0f || line.legTime != 0.0f;
}

std::string RowText(const TextRecord& record) {
    std::string text = record.text;
    if (!record.directions.empty()) text += (text.empty() ? "" : " ") + record.directions;
    return text;
}

/// A row's distance so far in tenths of the route's unit, as its pieces
/// count them.
std::uint64_t TenthsSoFar(const DirectionLine& row) {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(row.distanceSoFar) * 10.0));
}

/// The route text's name for a node without a place ("Unknown Node 378").
bool IsUnknownNode(const std::string& text) { return text.rfind("Unknown Node ", 0) == 0; }

/// A place's label without the separator its empty region leaves
/// ("1.520006,42.503848, ").
std::string WithoutTrailingSeparator(std::string text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos || text[last] != ',') return text;
    text.erase(last);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

/// The road column of an access leg names no road.
std::string RoadOf(const DirectionLine& row) { return row.road == "Uncl." ? std::string() : row.road; }

constexpr const char* kFollowSigns = "Follow local signs to";

}  // namespace

bool IsSectionTotals(const std::string& text) {
    // Leading spaces are skipped, and the space after the word must be there: "  Section time"
    // matches, "Sectional" does not. A blank row gives npos and is no total.
    const std::size_t start = text.find_first_not_of(' ');
    return start != std::string::npos && text.compare(start, 8, "Section ") == 0;
}

void AddArrival(RouteLeg& leg, const std::string& name) {
    RouteStep arrival;
    arrival.instruction = "Arrive at " + name;
    if (!leg.line.empty()) arrival.position = leg.line.back();
    leg.steps.push_back(std::move(arrival));
}

void AppendCourse(std::vector<LatLon>& line, const std::vector<LatLon>& course) {
    for (const LatLon& point : course) {
        if (!line.empty() && line.back().lat == point.lat && line.back().lon == point.lon) continue;
        line.push_back(point);
    }
}

std::string PointName(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

std::vector<LatLon> LineStart(const std::vector<LatLon>& line, double share) {
    if (line.size() < 2) return line;
    const MeasuredLine measured(line);
    const double wanted = measured.Metres() * std::clamp(share, 0.0, 1.0);
    std::vector<LatLon> start{line.front()};
    // The strict comparison leaves a vertex lying exactly at the cut to the final point. With
    // vertices at 0, 100 and 300 metres and a share of 0.5, the result is 0, 100 and 150.
    for (std::size_t i = 1; i < line.size() && measured.MetresTo(i) < wanted; ++i) start.push_back(line[i]);
    start.push_back(measured.At(wanted));
    return start;
}

std::vector<std::vector<RouteStep>> StepsAlong(const RouteTextResult& text, const std::vector<RoutePiece>& pieces,
                                               std::size_t legCount, const std::vector<std::string>& hidden) {
    std::vector<std::vector<RouteStep>> legs(legCount);
    if (legCount == 0) return legs;
    std::size_t next = 0;       // the first piece no step covers yet
    std::uint64_t covered = 0;  // the tenths of the pieces before it
    RouteStep* open = nullptr;  // the last step has its instruction and awaits its numbers
    const auto legOfNext = [&] { return next < pieces.size() ? pieces[next].leg : legCount - 1; };
    const auto startOfNext = [&]() -> LatLon {
        if (next < pieces.size()) return pieces[next].start;
        return legs[legCount - 1].empty() ? LatLon{} : legs[legCount - 1].back().position;
    };
    const auto isHidden = [&](const std::string& row) {
        return std::any_of(hidden.begin(), hidden.end(), [&](const std::string& name) {
            return !name.empty() && row.find(name) != std::string::npos;
        });
    };
    // For each row of numbers, how many rows of numbers after it end at
    // the same distance so far.
    const std::vector<DirectionLine>& rows = text.directionLines;
    std::vector<std::size_t> rowsAtTarget(rows.size(), 0);
    for (std::size_t r = rows.size(); r-- > 0;) {
        if (!CarriesNumbers(rows[r])) continue;
        for (std::size_t later = r + 1; later < rows.size(); ++later) {
            if (!CarriesNumbers(rows[later])) continue;
            if (TenthsSoFar(rows[later]) == TenthsSoFar(rows[r])) rowsAtTarget[r] = rowsAtTarget[later] + 1;
            break;
        }
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const DirectionLine& row = rows[index];
        const std::string rowText = RowText(row);
        if (IsSectionTotals(rowText) || isHidden(rowText)) continue;
        if (!CarriesNumbers(row)) {
            const std::string instruction = WithoutTrailingSeparator(rowText);
            if (instruction.empty() && row.road.empty()) continue;
            legs[std::min(legOfNext(), legCount - 1)].push_back({instruction, RoadOf(row), 0.0, 0.0, startOfNext()});
            open = &legs[std::min(legOfNext(), legCount - 1)].back();
            continue;
        }
        // The pieces up to the one whose end the row's distance so far
        // reaches. Pieces of no tenths end there too: the row ends at the
        // first of them whose line the route text could not fold into the
        // next one's, leaving one for each row after it that ends there.
        const std::uint64_t target = TenthsSoFar(row);
        std::size_t last = next;
        if (next < pieces.size()) {
            std::uint64_t reached = covered + pieces[last].tenths;
            while (last + 1 < pieces.size() && pieces[last + 1].leg == pieces[next].leg && reached < target) {
                ++last;
                reached += pieces[last].tenths;
            }
            const std::size_t first = last;  // the first piece whose end the row could be
            std::size_t after = last;        // the last one
            while (after + 1 < pieces.size() && pieces[after + 1].leg == pieces[next].leg &&
                   pieces[after + 1].tenths == 0) {
                ++after;
            }
            while (last < after && pieces[last].folds) ++last;
            last = std::max(first, std::min(last, after - std::min(after - first, rowsAtTarget[index])));
        }
        const std::string label = WithoutTrailingSeparator(rowText);
        std::vector<RouteStep>& steps = legs[std::min(legOfNext(), legCount - 1)];
        const bool nameless = label.empty() || IsUnknownNode(label);
        // A line that names nothing goes on with the step before it.
        if (open == nullptr && nameless && !steps.empty()) open = &steps.back();
        if (open == nullptr) {
            // A line of its own names the road driven on; a leg from a stop
            // on the way that goes on along the road begins with one.
            std::string instruction = nameless ? std::string("Continue") : label;
            if (steps.empty() && &steps != &legs.front() && !nameless) instruction = "Continue on " + label;
            steps.push_back({instruction, RoadOf(row), 0.0, 0.0, startOfNext()});
            open = &steps.back();
        } else if (open->instruction == kFollowSigns) {
            // The access leg's row names where the signs lead.
            open->instruction = nameless ? "Follow local signs" : open->instruction + " " + label;
        }
        if (!RoadOf(row).empty()) open->road = RoadOf(row);
        for (std::size_t k = next; k <= last && k < pieces.size(); ++k) {
            open->distanceMetres += pieces[k].metres;
            open->durationSeconds += pieces[k].seconds;
            covered += pieces[k].tenths;
        }
        next = std::min(last + 1, pieces.size());
        open = nullptr;
    }
    return legs;
}

}  // namespace tarvo
