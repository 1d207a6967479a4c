#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/built_network.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/route.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/engine_check.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/link_distances.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/one_way_traps.h"
#include "tools/tarvo-build/osm_reader.h"
#include "tools/tarvo-build/road_graph.h"
#include "tools/tarvo-build/roundabout_links.h"

namespace tarvo::build {
namespace {

constexpr double kMetresPerTenthKilometre = 100.0;
constexpr double kMetresPerTenthMile = 160.9344;

/// A road graph of stretches given as (from, to, metres, road), each driven
/// both ways, on nodes 1 to `nodes`.
RoadGraph GraphOf(std::uint32_t nodes, const std::vector<std::tuple<std::uint32_t, std::uint32_t, double, int>>& ways) {
    RoadGraph graph;
    graph.nodes.resize(nodes);
    std::size_t stretch = 0;
    for (const auto& [from, to, metres, road] : ways) {
        RoadGraph::Link link;
        link.metres = metres;
        link.road = static_cast<std::uint16_t>(road);
        link.stretch = stretch++;
        link.from = from;
        link.to = to;
        graph.links.push_back(link);
        std::swap(link.from, link.to);
        graph.links.push_back(link);
    }
    return graph;
}

/// The distance of the path through the nodes, in tenths.
unsigned PathTenths(const RoadGraph& graph, const std::vector<std::uint32_t>& nodes) {
    unsigned total = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        for (const auto& link : graph.links) {
            if (link.from == nodes[i - 1] && link.to == nodes[i]) {
                total += link.distance;
                break;
            }
        }
    }
    return total;
}

TEST(LinkDistancesTest, ShortStretchesAddUpAlongARouteWhicheverWayItRuns) {
    struct Case {
        const char* name;
        RoadGraph graph;
        std::vector<std::uint32_t> path;
        double metresPerTenth;
        unsigned tenths;
    };
    // Twelve 45 m stretches, each its own way and road, in a row: rounded one
    // by one each would be 0.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, double, int>> row;
    for (std::uint32_t n = 1; n <= 12; ++n) row.emplace_back(n, n + 1, 45.0, static_cast<int>(n));
    // A side road of 70 m off the middle of a 400 m main road.
    const auto tee = GraphOf(4, {{1, 2, 200.0, 1}, {2, 3, 200.0, 1}, {2, 4, 70.0, 2}});
    Case cases[] = {
        {"row, forwards, km",
         GraphOf(13, row),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         kMetresPerTenthKilometre,
         5},
        {"row, backwards, km",
         GraphOf(13, row),
         {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         kMetresPerTenthKilometre,
         5},
        {"row, miles", GraphOf(13, row), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, kMetresPerTenthMile, 3},
        {"main road", tee, {1, 2, 3}, kMetresPerTenthKilometre, 4},
        {"side road to main road's end", tee, {4, 2, 3}, kMetresPerTenthKilometre, 3},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundLinkDistances(c.graph, c.metresPerTenth);
        EXPECT_EQ(PathTenths(c.graph, c.path), c.tenths);
        for (std::size_t l = 0; l < c.graph.links.size(); l += 2) {
            EXPECT_EQ(c.graph.links[l].distance, c.graph.links[l + 1].distance) << "both ways of a stretch";
        }
    }
}

TEST(LinkDistancesTest, AStretchClosingALoopIsRoundedOnItsOwn) {
    RoadGraph graph = GraphOf(3, {{1, 2, 140.0, 1}, {2, 3, 140.0, 1}, {3, 1, 260.0, 2}});
    RoundLinkDistances(graph, kMetresPerTenthKilometre);
    EXPECT_EQ(PathTenths(graph, {1, 2, 3}), 3u);
    EXPECT_EQ(PathTenths(graph, {3, 1}), 3u);
}

/// Both units of the Andorra extract, routed between the same places.
class MilesNetworkTest : public ::testing::Test {
protected:
    struct Built {
        std::string definition;
        BuiltExtract built;
    };

    void SetUp() override {
        const std::filesystem::path path = std::filesystem::path(TARVO_SHARED_DATA) / "andorra.osm.pbf";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not there";
        ProgressBar quiet(nullptr, true);
        m_extract = OsmReader::Read(path, quiet);
        m_metres = RoadGraphBuilder(1.0).Build(m_extract, quiet);
        // Its roundabouts and pieces as the networks have them, so that its
        // nodes are numbered as theirs.
        LinkRoundaboutEntriesToExits(m_metres, 1.0);
        DropOneWayTraps(m_metres);
        for (const bool miles : {false, true}) {
            const BuiltExtract built =
                NetworkBuilder(BuildSettings{miles, "", ValleyRoadSpeeds()}).Build(m_extract, quiet);
            const std::string definition = m_dir.File(miles ? "miles.NET" : "km.NET");
            NetworkBuilder::Write(built, definition);
            m_networks.push_back({definition, built});
        }
    }

    /// The open-road class speeds everywhere and no delays, with primary
    /// roads at 80 km/h: the route measured below is then the one along the
    /// valley road that these figures were taken on (the town speeds and the
    /// valley road's limit as a cap choose a route through side streets,
    /// where the distance tree's branches meet more often).
    static SpeedTable ValleyRoadSpeeds() {
        std::string text = "signals 0\nstop 0\ngive_way 0\nroundabout 0\nunpaved 100\n";
        for (const char* roadClass : SpeedTable::kClasses) {
            const double open =
                std::string(roadClass) == "primary" ? 80.0 : SpeedTable::Defaults().Speed(roadClass, false);
            text += std::string(roadClass) + " " + std::to_string(open) + " " + std::to_string(open) + "\n";
        }
        return SpeedTable::Parse(text, "valley road speeds");
    }

    /// The route's distance in tenths of the network's unit and its length
    /// on the ground in metres; false when it does not calculate.
    bool RouteFigures(const Built& network, const Place& from, const Place& to, unsigned& tenths, double& metres) {
        RouteingEngine engine(network.definition);
        const BuiltNetwork links(netwriter::SiblingFile(network.definition, "LNK").string(),
                                 netwriter::SiblingFile(network.definition, "NOD").string());
        Route route;
        if (!route.SetStart(from) || !route.AddSection(to) || !engine.CalculateRoute(route)) return false;
        tenths = route.GetSection(0).DistanceSum();
        metres = 0.0;
        for (const std::uint32_t l : route.GetSection(0).Path()) {
            const RoadGraph::Link* link =
                m_metres.FindLink(links.FromNode(l), links.Link(l).toNode, links.Link(l).road);
            if (link == nullptr) return false;
            metres += link->metres;
        }
        return true;
    }

    static Place Named(const Built& network, const std::string& name) {
        for (const auto& place : network.built.network.places) {
            if (place.text.rfind(name, 0) == 0) return test::PlaceOf(place);
        }
        ADD_FAILURE() << "no place " << name;
        return Place{};
    }

    test::TempDir m_dir;
    OsmExtract m_extract;
    RoadGraph m_metres;
    std::vector<Built> m_networks;
};

TEST_F(MilesNetworkTest, SantJuliaToEncampMeasuresTheSameInBothUnits) {
    double kilometres[2] = {};
    for (std::size_t n = 0; n < m_networks.size(); ++n) {
        const double metresPerTenth = n == 0 ? kMetresPerTenthKilometre : kMetresPerTenthMile;
        unsigned tenths = 0;
        double metres = 0.0;
        ASSERT_TRUE(RouteFigures(m_networks[n], Named(m_networks[n], "Sant Juli\xE0 de L\xF2ria"),
                                 Named(m_networks[n], "Encamp"), tenths, metres));
        // About 12.7 km (7.9 miles) of road; a tenth lost or gained where the
        // route joins or leaves a branch of the rounding, never a tenth per
        // short street.
        EXPECT_NEAR(metres, 12700.0, 100.0);
        EXPECT_NEAR(tenths, metres / metresPerTenth, 1.5) << (n == 0 ? "km" : "miles");
        kilometres[n] = tenths * metresPerTenth / 1000.0;
    }
    EXPECT_NEAR(kilometres[1], kilometres[0], 0.03 * kilometres[0]);
}

TEST_F(MilesNetworkTest, DirectionsOfAMilesNetworkShowEitherUnit) {
    // The builder marks a miles network for the generators (generatorFlag 1
    // with metric 0), so its directions convert to whichever unit is asked.
    const Built& miles = m_networks[1];
    RouteingEngine engine(miles.definition);
    for (const std::int32_t useMiles : {0, 1}) {
        SCOPED_TRACE(useMiles == 1 ? "shown in miles" : "shown in km");
        Route route;
        route.useMiles = useMiles;
        ASSERT_TRUE(route.SetStart(Named(miles, "Sant Juli\xE0 de L\xF2ria")));
        ASSERT_TRUE(route.AddSection(Named(miles, "Encamp")));
        ASSERT_TRUE(engine.CalculateRoute(route));
        RouteTextResult result;
        engine.MakeRouteText(route, result);
        ASSERT_FALSE(result.directionLines.empty());
        float total = 0.0f;
        for (const DirectionLine& line : result.directionLines) total = std::max(total, line.distanceSoFar);
        const double inMiles = route.GetSection(0).DistanceSum() / 10.0;
        EXPECT_NEAR(total, useMiles == 1 ? inMiles : inMiles * 1.609344, 0.2);
        bool headed = false;
        for (const HeaderRow& row : result.headerRows)
            headed |= row.legDistanceText == (useMiles == 1 ? "Miles" : "Km");
        EXPECT_TRUE(headed);
    }
}

TEST_F(MilesNetworkTest, RoutesAcrossTheRegionLoseNoDistanceToRounding) {
    std::mt19937 random(11);
    const auto& places = m_networks[0].built.network.places;
    std::uniform_int_distribution<std::size_t> pick(0, places.size() - 1);
    for (std::size_t n = 0; n < m_networks.size(); ++n) {
        SCOPED_TRACE(n == 0 ? "km" : "miles");
        const double metresPerTenth = n == 0 ? kMetresPerTenthKilometre : kMetresPerTenthMile;
        double shown = 0.0, ground = 0.0;
        int routes = 0;
        for (int pair = 0; pair < 200; ++pair) {
            const Place from = test::PlaceOf(m_networks[n].built.network.places[pick(random)]);
            const Place to = test::PlaceOf(m_networks[n].built.network.places[pick(random)]);
            unsigned tenths = 0;
            double metres = 0.0;
            if (from.node == to.node || !RouteFigures(m_networks[n], from, to, tenths, metres)) continue;
            if (metres < 5000.0) continue;
            shown += tenths * metresPerTenth;
            ground += metres;
            ++routes;
        }
        ASSERT_GT(routes, 50);
        // Rounding each short street on its own lost several percent.
        EXPECT_NEAR(shown / ground, 1.0, 0.01);
    }
}

}  // namespace
}  // namespace tarvo::build
