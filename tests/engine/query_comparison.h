#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"
#include "tests/support/temp_dir.h"

namespace tarvo::test {

/// What the trees and the hierarchy said differently.
struct Differences {
    std::size_t compared = 0;  ///< departure and arrival pairs
    std::size_t differ = 0;    ///< of which with another least cost, or a way only one found
    std::string first;         ///< the first that differed, told
};

/// One network with a hierarchy file, open twice: queries that answer from
/// the hierarchy, and queries on a folder of links to its files but that
/// one, which grow the engine's trees. The least costs are compared for
/// every departure and arrival of the stops apart (the cost the searches
/// minimise, not the distance and time of the way: of ways of equal cost
/// the two may take different ones).
class QueryComparison {
public:
    /// @throws what the engine and the queries throw, and std::runtime_error
    ///         when the network has no usable hierarchy file.
    explicit QueryComparison(const std::string& definition);
    ~QueryComparison();

    RouteQueries& Trees() { return *m_trees; }
    RouteQueries& Hierarchy() { return *m_hierarchy; }
    /// Points on `count` links drawn at random (seeded), each a third of the
    /// way along its link's shape.
    std::vector<LatLon> RandomPoints(std::size_t count, std::uint32_t seed);

    /// From each point to the next (0 to 1, 2 to 3, ...), quickest.
    Differences CompareRoutes(const std::vector<LatLon>& points);
    /// From every point to every point, quickest, as a table asks.
    Differences CompareTables(const std::vector<LatLon>& points);

private:
    struct Engine;

    TempDir m_dir;
    std::unique_ptr<RouteingEngine> m_treeEngine, m_hierarchyEngine;
    std::unique_ptr<RouteQueries> m_trees, m_hierarchy;
    std::unique_ptr<Engine> m_engine;
};

}  // namespace tarvo::test
