#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"

namespace tarvo::test {

/// A network made by the network builder from a small extract, open with
/// an engine and its queries.
class QueryNetwork {
public:
    explicit QueryNetwork(const ExtractFixture& fixture);

    RouteingEngine& Engine() { return *m_engine; }
    RouteQueries& Queries() { return *m_queries; }
    /// The route between two points, in that order.
    RouteAnswer Route(LatLon from, LatLon to) { return m_queries->Route({QueryStop::At(from), QueryStop::At(to)}, {}); }

private:
    TempDir m_dir;
    std::unique_ptr<RouteingEngine> m_engine;
    std::unique_ptr<RouteQueries> m_queries;
};

/// The length of a line in metres.
double LineMetres(const std::vector<LatLon>& line);
/// Whether a point of the line lies within a metre of the point.
bool Passes(const std::vector<LatLon>& line, LatLon point);
/// The metres of the path through the points, in order.
double PathMetres(std::initializer_list<LatLon> points);
/// Whether any row of the route's directions holds the text.
bool DirectionsSay(const RouteAnswer& answer, const std::string& text);

}  // namespace tarvo::test
