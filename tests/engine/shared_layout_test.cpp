// Queries on several engines of one network sharing one layout answer
// exactly as queries with a layout of their own, on one thread or several at
// once, and after the engine whose queries made the layout is gone.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/engine/route_queries.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/network/network_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/extract_fixture.h"
#include "tools/tarvo-build/network_builder.h"

namespace tarvo {
namespace {

using test::ExtractFixture;

LatLon At(double x, double y) { return ExtractFixture::At(x, y); }

/// Numbers printed to the last bit, so that equal texts are equal answers.
std::string Number(double value) {
    // The longest finite double in this form, -0x1.fffffffffffffp+1023, takes 24 characters and
    // the closing NUL, so 32 leaves room.
    char text[32];
    // Hexadecimal floating point writes a double exactly. A rounded decimal form would give two
    // values that differ in the last bit the same text and hide the difference.
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Latitude comes first, then longitude. An empty list gives an empty text.
std::string Points(const std::vector<LatLon>& points) {
    std::string text;
    for (const LatLon& p : points) text += Number(p.lat) + "," + Number(p.lon) + " ";
    return text;
}

// The overloads of Text turn each kind of answer into one string, so that a test can compare whole
// answers with == and gtest prints both when they differ.
std::string Text(const SnappedPoint& s) {
    return Points({s.onRoad}) + Number(s.metres) + " link " + std::to_string(s.link) + " " + Number(s.fraction) + " " +
           s.road;
}

// Legs, steps and points are written in the order the answer holds them, so the same parts in
// another order count as a different answer.
std::string Text(const RouteAnswer& answer) {
    std::string text = Number(answer.distanceMetres) + " " + Number(answer.durationSeconds) + "\n";
    for (const RouteLeg& leg : answer.legs) {
        text += "leg " + Number(leg.distanceMetres) + " " + Number(leg.durationSeconds) + " " + Points(leg.line) + "\n";
        for (const RouteStep& step : leg.steps) {
            text += step.instruction + "|" + step.road + "|" + Number(step.distanceMetres) + "|" +
                    Number(step.durationSeconds) + "|" + Points({step.position}) + "\n";
        }
    }
    text += Points(answer.line) + "\njoins " + Points(answer.joins) + "\norder";
    for (const std::size_t i : answer.order) text += " " + std::to_string(i);
    return text;
}

// A pair without a way prints as "-", which no number prints as, so a missing value never equals a
// zero. Distances are read with the indices of the durations, so both tables must have the same
// shape.
std::string Text(const TableAnswer& answer) {
    std::string text = Points(answer.sources) + "\n" + Points(answer.destinations) + "\n";
    for (std::size_t i = 0; i < answer.durationsSeconds.size(); ++i) {
        for (std::size_t j = 0; j < answer.durationsSeconds[i].size(); ++j) {
            const auto& duration = answer.durationsSeconds[i][j];
            const auto& distance = answer.distancesMetres[i][j];
            text += (duration ? Number(*duration) : "-") + "/" + (distance ? Number(*distance) : "-") + " ";
        }
        text += "\n";
    }
    return text;
}

// Nodes and lines are not sorted first: two answers that reach the same nodes in a different order
// differ.
std::string Text(const IsochroneAnswer& answer) {
    std::string text = Points({answer.origin}) + "\n";
    for (const IsochroneAnswer::Band& band : answer.bands) {
        text += "band " + Number(band.limit) + " nodes";
        for (const std::uint32_t node : band.nodes) text += " " + std::to_string(node);
        for (const std::vector<LatLon>& line : band.lines) text += "\n  " + Points(line);
        text += "\n";
    }
    return text;
}

/// A two-way main street along y = 0, a one-way loop north of it, a side
/// street with a bend to a village in the south, and a second network of
/// one street elsewhere.
class SharedLayoutTest : public ::testing::Test {
protected:
    // The loop is one-way from node 4 by 5 and 6 to node 2, so it can be entered only at the east
    // end of the main street. The second network reuses the ids 1, 2, 10 and 50, which do not
    // clash, as each fixture is built by itself. It lies far beyond the 1000 m snap limit from the
    // town, so no point near one can join the other.
    SharedLayoutTest() {
        ExtractFixture town;
        town.Node(1, 0, 0);
        town.Node(2, 20, 0);
        town.Node(3, 40, 0);
        town.Node(4, 60, 0);
        town.Node(5, 60, 20);
        town.Node(6, 20, 20);
        town.Node(7, 45, -10);
        town.Node(8, 40, -20);
        town.Way(10, {1, 2, 3, 4}, test::Street("Main"));
        build::Tags oneWay = test::Street("Loop");
        oneWay["oneway"] = "yes";
        town.Way(11, {4, 5, 6, 2}, oneWay);
        town.Way(12, {3, 7, 8}, test::Street("Side"));
        town.Place(50, 40, -20.5, "village", "South");
        town.Place(51, 0, 0.5, "village", "West");
        m_town = Write(town, "town");

        ExtractFixture other;
        other.Node(1, 200, 200);
        other.Node(2, 230, 200);
        other.Way(10, {1, 2}, test::Street("Far"));
        other.Place(50, 200, 200.5, "village", "Faraway");
        m_other = Write(other, "other");
    }

    // Both networks have the file name roads.NET and are kept apart by their folders alone. The
    // rebuild test relies on this: copying one folder over the other replaces the files under an
    // unchanged path.
    std::string Write(const ExtractFixture& fixture, const std::string& folder) {
        build::ProgressBar quiet(nullptr, true);
        const build::BuiltExtract built = build::NetworkBuilder({}).Build(fixture.Extract(), quiet);
        std::filesystem::create_directories(m_dir.Path() / folder);
        const std::string definition = (m_dir.Path() / folder / "roads.NET").string();
        build::NetworkBuilder::Write(built, definition);
        return definition;
    }

    /// Every kind of query, each answer as text.
    static std::vector<std::string> Answers(RouteingEngine& engine, RouteQueries& queries) {
        // The engine must have the town open, as the result is dereferenced unchecked and only the
        // town has a South. The place is copied, so it does not depend on what the gazetteer does
        // in the queries below.
        const Place south = *engine.Gazetteer()->FindEntry("South", nullptr);
        const QueryStop west = QueryStop::At(At(2, 1));
        const QueryStop loop = QueryStop::At(At(40, 21));
        // This point is on the side street itself: between (40, 0) and (45, -10), y = -6 gives x =
        // 40 + 5 * 0.6 = 43.
        const QueryStop side = QueryStop::At(At(43, -6));
        // A braced list is evaluated from left to right, so the queries run in this order each
        // time and the texts of two calls match up by index.
        return {
            Text(queries.Nearest(At(30, 3), 1000.0)),
            Text(queries.Nearest(At(47, -9), 1000.0)),
            Text(queries.Route({west, loop, QueryStop::AtPlace(south)}, {})),
            Text(queries.Route({side, west}, QueryOptions{true, {}, 1000.0, {}, {}})),
            Text(queries.Trip({west, side, loop, QueryStop::At(At(58, 1))}, {})),
            Text(queries.Table({west, loop, side}, {side, QueryStop::AtPlace(south), west}, {})),
            Text(queries.Isochrone(loop, {60.0, 180.0}, false, {})),
            Text(queries.Isochrone(QueryStop::AtPlace(south), {500.0}, true, {})),
        };
    }

    // Engines are locals of the test bodies and go before the fixture does, so the folder is there
    // for as long as they have its files open.
    test::TempDir m_dir;
    std::string m_town;
    std::string m_other;
};

// The expected texts come from an engine and a layout that take no part in the sharing.
TEST_F(SharedLayoutTest, QueriesSharingALayoutAnswerAsQueriesWithTheirOwn) {
    RouteingEngine aloneEngine(m_town);
    RouteQueries alone(aloneEngine);
    const std::vector<std::string> expected = Answers(aloneEngine, alone);

    RouteingEngine first(m_town);
    RouteQueries making(first);
    // Taken before these queries have answered anything.
    const std::shared_ptr<const NetworkLayout> layout = making.Layout();
    RouteingEngine second(m_town);
    RouteQueries sharing(second, layout);
    // Pointers are compared, not contents: the sharing queries must hold the very same object, and
    // the lone ones another, or the comparison would prove nothing.
    EXPECT_EQ(sharing.Layout(), layout);
    EXPECT_NE(alone.Layout(), layout);

    // Queries that share answer in turn with the one that made the layout,
    // neither disturbing the other.
    for (int round = 0; round < 2; ++round) {
        // The second round asks again after both have answered, so anything a query leaves behind
        // in the shared layout would show.
        EXPECT_EQ(Answers(second, sharing), expected) << "round " << round;
        EXPECT_EQ(Answers(first, making), expected) << "round " << round;
    }

    // A layout made for a drawing, its index not yet made, serves as well.
    RouteingEngine third(m_town);
    // LayoutOf needs only an engine, with no RouteQueries made for it.
    RouteQueries fromDrawing(third, RouteQueries::LayoutOf(first));
    EXPECT_EQ(Answers(third, fromDrawing), expected);
}

TEST_F(SharedLayoutTest, QueriesOnThreadsSharingALayoutAnswerAsOneAlone) {
    // Four threads of 20 rounds with 8 queries each put 640 queries to one layout.
    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    RouteingEngine aloneEngine(m_town);
    RouteQueries alone(aloneEngine);
    const std::vector<std::string> expected = Answers(aloneEngine, alone);
    const std::shared_ptr<const NetworkLayout> layout = alone.Layout();

    // Each thread writes only its own element of these two vectors, so they need no lock. They are
    // read after the threads are joined.
    std::vector<int> differing(kThreads, 0);
    std::vector<std::string> failures(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The loop variable is captured by value because it changes while the threads run. The
        // rest is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, thread] {
            std::unique_ptr<RouteingEngine> engine;
            // Declared after the engine so that it is destroyed first, as it was constructed on
            // that engine.
            std::unique_ptr<RouteQueries> queries;
            try {
                engine = std::make_unique<RouteingEngine>(m_town);
                queries = std::make_unique<RouteQueries>(*engine, layout);
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole program, so its
                // text is kept for the main thread. The thread still goes on to count itself down,
                // or the others would wait forever.
                failures[thread] = e.what();
            }
            // The threads query together.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            // Only now may a thread that failed to open leave.
            if (!queries) return;
            try {
                for (int round = 0; round < kRounds; ++round) {
                    if (Answers(*engine, *queries) != expected) ++differing[thread];
                }
            } catch (const std::exception& e) {
                failures[thread] = e.what();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_EQ(failures[thread], "") << "thread " << thread;
        EXPECT_EQ(differing[thread], 0) << "thread " << thread;
    }
}

TEST_F(SharedLayoutTest, ALayoutOutlivesTheEngineWhoseQueriesMadeIt) {
    RouteingEngine engine(m_town);
    std::vector<std::string> expected;
    std::shared_ptr<const NetworkLayout> layout;
    {
        // Both are destroyed at the end of this block, the queries before their engine. From then
        // on the local pointer keeps the layout alive.
        auto maker = std::make_unique<RouteingEngine>(m_town);
        auto queries = std::make_unique<RouteQueries>(*maker);
        expected = Answers(*maker, *queries);
        layout = queries->Layout();
    }
    RouteQueries sharing(engine, layout);
    EXPECT_EQ(Answers(engine, sharing), expected);
}

TEST_F(SharedLayoutTest, ALayoutOfAnotherNetworkIsRefused) {
    RouteingEngine town(m_town);
    RouteingEngine other(m_other);
    RouteQueries otherQueries(other);
    // A null layout is refused too, rather than taken as a request to make one.
    const struct {
        const char* what;
        std::shared_ptr<const NetworkLayout> layout;
    } cases[] = {
        {"none", nullptr},
        {"another network's", otherQueries.Layout()},
    };
    for (const auto& c : cases) {
        // The constructor itself must throw, before any query is asked.
        EXPECT_THROW(RouteQueries(town, c.layout), std::invalid_argument) << c.what;
    }
}

TEST_F(SharedLayoutTest, ALayoutOfANetworkRebuiltUnderItsNameIsRefused) {
    std::shared_ptr<const NetworkLayout> layout;
    {
        // The engine is closed at the end of the block, before its files are overwritten. The
        // layout outlives the temporary queries it came from.
        RouteingEngine before(m_town);
        layout = RouteQueries(before).Layout();
    }
    std::filesystem::copy(std::filesystem::path(m_other).parent_path(), std::filesystem::path(m_town).parent_path(),
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    // The path is the one the layout was made from while the contents are the other network's, so
    // comparing paths alone would let the layout through.
    RouteingEngine rebuilt(m_town);
    EXPECT_THROW(RouteQueries(rebuilt, layout), std::invalid_argument);
}

TEST_F(SharedLayoutTest, QueriesWhoseEngineOpensAnotherNetworkMakeALayoutOfIt) {
    RouteingEngine maker(m_town);
    const std::shared_ptr<const NetworkLayout> layout = RouteQueries(maker).Layout();
    RouteingEngine engine(m_town);
    RouteQueries queries(engine, layout);
    ASSERT_TRUE(engine.Open(m_other));

    // The point is one unit north of the far street, which runs from x = 200 to 230 at y = 200.
    // With the town's layout nothing would be in reach.
    const SnappedPoint snapped = queries.Nearest(At(210, 201), 1000.0);
    EXPECT_EQ(snapped.road, "Far");
    EXPECT_NE(queries.Layout(), layout);
    // The new layout belongs to the network now open, not to the one the queries were constructed
    // with.
    EXPECT_EQ(queries.Layout()->DefinitionPath(), engine.NetworkPath());
    // The town's layout is untouched for the queries still reading it.
    RouteQueries town(maker, layout);
    EXPECT_EQ(town.Nearest(At(30, 3), 1000.0).road, "Main");
}

}  // namespace
}  // namespace tarvo
