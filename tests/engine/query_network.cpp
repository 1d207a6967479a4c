/*
 * Turns a fixture's extract into a network on disk and opens it for queries, and offers helpers
 * that check the answers. The line helpers measure from point to point with LocalGrid, and the
 * text helper searches both the direction rows and the steps of the legs.
 */
#include "tests/engine/query_network.h"

#include <algorithm>

#include "tarvo/network/local_grid.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::test {

QueryNetwork::QueryNetwork(const ExtractFixture& fixture) {
    build::ProgressBar quiet(nullptr, true);
    const std::string definition = (m_dir.Path() / "roads.NET").string();
    // The network must be written before the engine opens it by the same path.
    build::NetworkBuilder::Write(build::NetworkBuilder({}).Build(fixture.Extract(), quiet), definition);
    m_engine = std::make_unique<RouteingEngine>(definition);
    m_queries = std::make_unique<RouteQueries>(*m_engine);
}

double LineMetres(const std::vector<LatLon>& line) {
    double metres = 0.0;
    // An empty line or a single point measures 0.
    for (std::size_t i = 1; i < line.size(); ++i) metres += LocalGrid::Distance(line[i - 1], line[i]);
    return metres;
}

bool Passes(const std::vector<LatLon>& line, LatLon point) {
    // Only the line's own points count, so a place midway along a long straight stretch is not
    // found.
    return std::any_of(line.begin(), line.end(), [&](const LatLon& p) { return LocalGrid::Distance(p, point) < 1.0; });
}

double PathMetres(std::initializer_list<LatLon> points) { return LineMetres(std::vector<LatLon>(points)); }

bool DirectionsSay(const RouteAnswer& answer, const std::string& text) {
    for (const DirectionLine& line : answer.directions.directionLines) {
        for (const std::string* column : {&line.text, &line.road, &line.directions, &line.extra}) {
            if (column->find(text) != std::string::npos) return true;
        }
    }
    for (const RouteLeg& leg : answer.legs) {
        for (const RouteStep& step : leg.steps) {
            if (step.instruction.find(text) != std::string::npos) return true;
        }
    }
    return false;
}

}  // namespace tarvo::test
