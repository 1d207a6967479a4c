#include "tarvo/engine/route_steps.h"

#include <algorithm>
#include <iterator>

#include "tarvo/network/local_grid.h"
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

/// A line with the distance from its start to each of its points, so that
/// the points of many steps are found without walking the line anew for
/// each: a long route has hundreds of points and dozens of steps.
class MeasuredLine {
public:
    explicit MeasuredLine(const std::vector<LatLon>& line) : m_line(line), m_metres(line.size(), 0.0) {
        for (std::size_t i = 1; i < line.size(); ++i)
            m_metres[i] = m_metres[i - 1] + LocalGrid::Distance(line[i - 1], line[i]);
    }

    double Metres() const { return m_metres.empty() ? 0.0 : m_metres.back(); }

    LatLon At(double metres) const {
        if (m_line.empty()) return {};
        // The first point at or beyond the distance ends the segment that holds it.
        const auto end = std::lower_bound(m_metres.begin() + 1, m_metres.end(), metres);
        if (end == m_metres.end()) return m_line.back();
        const std::size_t i = static_cast<std::size_t>(end - m_metres.begin());
        const double length = m_metres[i] - m_metres[i - 1];
        const double t = length > 0.0 ? std::clamp((metres - m_metres[i - 1]) / length, 0.0, 1.0) : 1.0;
        return {m_line[i - 1].lat + (m_line[i].lat - m_line[i - 1].lat) * t,
                m_line[i - 1].lon + (m_line[i].lon - m_line[i - 1].lon) * t};
    }

private:
    const std::vector<LatLon>& m_line;
    std::vector<double> m_metres;
};

}  // namespace

bool IsSectionTotals(const std::string& text) {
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

double LineMetres(const std::vector<LatLon>& line) {
    double metres = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) metres += LocalGrid::Distance(line[i - 1], line[i]);
    return metres;
}

LatLon PointAlongLine(const std::vector<LatLon>& line, double metres) {
    if (line.empty()) return {};
    double walked = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double length = LocalGrid::Distance(line[i - 1], line[i]);
        if (walked + length >= metres && length > 0.0) {
            const double t = std::clamp((metres - walked) / length, 0.0, 1.0);
            return {line[i - 1].lat + (line[i].lat - line[i - 1].lat) * t,
                    line[i - 1].lon + (line[i].lon - line[i - 1].lon) * t};
        }
        walked += length;
    }
    return line.back();
}

std::vector<LatLon> LineStart(const std::vector<LatLon>& line, double share) {
    if (line.empty()) return {};
    const double wanted = LineMetres(line) * std::clamp(share, 0.0, 1.0);
    std::vector<LatLon> start{line.front()};
    double walked = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double length = LocalGrid::Distance(line[i - 1], line[i]);
        if (walked + length >= wanted) {
            start.push_back(PointAlongLine(line, wanted));
            return start;
        }
        start.push_back(line[i]);
        walked += length;
    }
    return start;
}

std::vector<PlacedStep> StepsOf(const RouteTextResult& text, double metresPerUnit, const std::vector<LatLon>& line,
                                double routeMetres) {
    const MeasuredLine measured(line);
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
        if (!open) steps.push_back({{RowText(row), row.road, 0.0, 0.0, {}}, 0.0});
        PlacedStep& step = steps.back();
        if (!row.road.empty()) step.step.road = row.road;
        step.step.distanceMetres = static_cast<double>(row.legDistance) * metresPerUnit;
        step.step.durationSeconds = static_cast<double>(row.legTime) * 6.0;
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
