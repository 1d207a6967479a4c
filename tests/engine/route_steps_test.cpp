#include "tarvo/engine/route_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tarvo/network/local_grid.h"
#include "tarvo/routetext/route_text_result.h"

namespace tarvo {
namespace {

/// The line's length and the point at a distance along it, found by
/// walking the line from its start: what each step's point must be.
double LineMetres(const std::vector<LatLon>& line) {
    double metres = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) metres += LocalGrid::Distance(line[i - 1], line[i]);
    return metres;
}

LatLon PointAlongLine(const std::vector<LatLon>& line, double metres) {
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

DirectionLine Instruction(const std::string& text) {
    DirectionLine row;
    row.directions = text;
    return row;
}

DirectionLine Numbers(float distanceSoFar, float legDistance) {
    DirectionLine row;
    row.legFlag = 1;
    row.distanceSoFar = distanceSoFar;
    row.legDistance = legDistance;
    row.legTime = legDistance * 10.0f;
    return row;
}

// Each step sits where its leg begins along the line, found in one walk for
// all steps: the same point as walking the line from its start for each,
// through a repeated point and past the line's end.
TEST(RouteStepsTest, EachStepSitsWhereItsLegBeginsAlongTheLine) {
    const std::vector<LatLon> line{{42.0, 1.0}, {42.001, 1.0}, {42.001, 1.0}, {42.003, 1.002}, {42.004, 1.002}};
    const double lineMetres = LineMetres(line);
    const double legs[] = {0.0, 0.05, 0.1112, 0.25, 0.1, 0.0};  // km; the last leg ends past the line
    RouteTextResult text;
    float soFar = 0.0f;
    for (double leg : legs) {
        text.directionLines.push_back(Instruction("Turn left onto A"));
        soFar += static_cast<float>(leg);
        text.directionLines.push_back(Numbers(soFar, static_cast<float>(leg)));
    }
    // The route says 10% less than the line measures: positions scale to it.
    const double routeMetres = lineMetres / 1.1;
    const std::vector<PlacedStep> steps = StepsOf(text, 1000.0, line, routeMetres);
    ASSERT_EQ(steps.size(), std::size(legs));
    for (const PlacedStep& step : steps) {
        SCOPED_TRACE(step.startMetres);
        const LatLon expected = PointAlongLine(line, step.startMetres * 1.1);
        EXPECT_NEAR(step.step.position.lat, expected.lat, 1e-9);
        EXPECT_NEAR(step.step.position.lon, expected.lon, 1e-9);
    }
    EXPECT_EQ(steps.front().step.position.lat, line.front().lat);
}

}  // namespace
}  // namespace tarvo
