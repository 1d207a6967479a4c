/*
 * Turns the rows of a directions table into steps placed along a route's line, and does the
 * smaller jobs of cutting a line at a share of its length and adding an arrival step. StepsOf
 * first pairs instruction rows with the rows of numbers, then makes a second pass to fill in
 * missing starts and find positions. AddArrival relies on the section totals staying at the end of
 * the leg's steps.
 */
#include "tarvo/engine/route_steps.h"

#include <algorithm>
#include <iterator>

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

}  // namespace

bool IsSectionTotals(const std::string& text) {
    // Leading spaces are skipped, and the space after the word must be there: "  Section time"
    // matches, "Sectional" does not. A blank row gives npos and is no total.
    const std::size_t start = text.find_first_not_of(' ');
    return start != std::string::npos && text.compare(start, 8, "Section ") == 0;
}

void AddArrival(RouteLeg& leg, const std::string& placeName) {
    RouteStep arrival;
    arrival.instruction = "Arrive at " + placeName;
    if (!leg.line.empty()) arrival.position = leg.line.back();
    auto at = leg.steps.end();
    while (at != leg.steps.begin() && IsSectionTotals(std::prev(at)->instruction)) --at;
    leg.steps.insert(at, std::move(arrival));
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

std::vector<PlacedStep> StepsOf(const RouteTextResult& text, double metresPerUnit, const std::vector<LatLon>& line,
                                double routeMetres) {
    const MeasuredLine measured(line);
    // A route of no length gets scale 0, which avoids the division and puts its steps at the
    // line's start.
    const double scale = routeMetres > 0.0 ? measured.Metres() / routeMetres : 0.0;
    std::vector<PlacedStep> steps;
    bool open = false;  // the last step has its instruction and awaits its numbers
    for (const DirectionLine& row : text.directionLines) {
        if (!CarriesNumbers(row)) {
            const std::string instruction = RowText(row);
            if (instruction.empty() && row.road.empty()) continue;
            steps.push_back({{instruction, row.road, 0.0, 0.0, {}}, 0.0});
            open = true;
            continue;
        }
        // Numbers with no instruction waiting make a step of their own, so steps.back() below
        // exists.
        if (!open) steps.push_back({{RowText(row), row.road, 0.0, 0.0, {}}, 0.0});
        PlacedStep& step = steps.back();
        if (!row.road.empty()) step.step.road = row.road;
        step.step.distanceMetres = static_cast<double>(row.legDistance) * metresPerUnit;
        step.step.durationSeconds = static_cast<double>(row.legTime) * 6.0;
        // distanceSoFar already includes this row's distance: 5 so far less 2 for the row, at 1000
        // metres a unit, starts the step at 3000.
        step.startMetres = static_cast<double>(row.distanceSoFar - row.legDistance) * metresPerUnit;
        open = false;
    }
    // An instruction without numbers (the arrival) begins where the route so
    // far ends.
    double reached = 0.0;
    for (PlacedStep& step : steps) {
        if (step.step.distanceMetres == 0.0 && step.startMetres == 0.0) step.startMetres = reached;
        reached = step.startMetres + step.step.distanceMetres;
        step.step.position = measured.At(step.startMetres * scale);
    }
    return steps;
}

}  // namespace tarvo
