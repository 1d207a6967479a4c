/*
 * Checks how DirectionsTable turns a Route into header rows and direction lines, and how failures
 * on the way reach the caller as RouteingEngine exceptions. The fixture builds a small network
 * with names, link texts and tokens, and a generator over it; Write runs a new DirectionsTable
 * with whatever generator is current and collects into the shared result. Failure tests swap in a
 * generator whose text database throws, and Catch flattens what comes out for comparison. A
 * successful Write replaces the header rows but appends to the direction lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "tarvo/engine/directions_table.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/platform/xalloc.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tests/routetext/generator_fixture.h"

namespace tarvo {
namespace {

using Lines = std::vector<std::string>;

//   1 --A1-- 2 --A1-- 3        4 (a banned-turn record, no links)
//  Alpha    Beta    Gamma
// Links: 1 (1-2), 2 (2-1), 3 (2-3), 4 (3-2), 5 (the banned-turn record).
// Link 3-2's text refers to a token the token file lacks.
class DirectionsTableTest : public ::testing::Test {
protected:
    DirectionsTableTest() {
        auto& d = net.description;
        for (int i = 0; i < 4; ++i) d.AddNode();
        // Link numbers follow these calls: the first road takes 1 and 2, the second 3 and 4. The
        // tests name links by number, so another road here would upset them.
        d.AddTwoWay(1, 2, 10, 20, 1);
        d.AddTwoWay(2, 3, 10, 20, 1);
        d.bannedTurns.push_back({4, 1, 3, 1, 1});
        d.NameRoad(1, "A1");
        net.names = {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}};
        net.texts.tokens = {{0, "Junction"}};
        // linkTexts is indexed by link number less one: entry 0 belongs to link 1 (Alpha to Beta),
        // entry 3 to link 4 (Gamma to Beta).
        net.texts.linkTexts[0] = {
            "\x89\x0A"
            "to Beta",
            8, 8};
        // The literal is split because a hex escape takes in every hex digit that follows it:
        // joined up, the letters of "bad" would become part of \x07.
        net.texts.linkTexts[3] = {
            "\x85\x07"
            "bad",
            8, 8};
        net.Open();
        generator = MakeGenerator(net.textDatabase.get());
    }

    // The generator owns its line processor but gets the rest as raw pointers, so net and texts
    // must last as long as it is used. With texts as a parameter, a test can substitute a failing
    // database over the same network.
    std::unique_ptr<TaggedTextGen> MakeGenerator(TextDatabase* texts) {
        auto made = std::make_unique<TaggedTextGen>(std::make_unique<TaggedLineProcessor>(), net.network.get(),
                                                    net.roads.get(), texts, &net.gazetteer, net.tree.get());
        made->SetGeneratorFlag(1);
        return made;
    }

    int Write(const Route& route, float textTimeFactor = 1.0f) {
        return DirectionsTable(*generator, net.tokens.get(), *net.tree)
            .Write(route, textTimeFactor, result, OperationTicks{startTicks, endTicks});
    }

    test::TextNetwork net;
    std::unique_ptr<TaggedTextGen> generator;
    RouteTextResult result;
    std::clock_t startTicks = 99;
    std::clock_t endTicks = 99;
};

TEST_F(DirectionsTableTest, HeaderRowsAndDirectionLines) {
    result.headerRows.resize(7);
    result.directionLines.resize(1);
    result.directionLines[0].text = "the caller's";
    const auto route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
    EXPECT_EQ(Write(*route), 1);

    ASSERT_EQ(result.headerRows.size(), 5u);
    const HeaderRow& from = result.headerRows[0];
    EXPECT_EQ(from.text, "From: Alpha, Shire");
    EXPECT_EQ(from.startFlag, 1u);
    EXPECT_EQ(from.headingFlag, 0u);
    for (std::size_t empty : {1u, 4u}) {
        const HeaderRow& row = result.headerRows[empty];
        // Joining the seven texts checks them in one comparison, since the result is empty only if
        // each part is. The flags are summed for the same reason.
        EXPECT_EQ(row.text + row.road + row.directions + row.distanceSoFarText + row.legDistanceText +
                      row.timeSoFarText + row.legTimeText,
                  "");
        EXPECT_EQ(row.startFlag + row.headingFlag + row.legFlag, 0u);
    }
    const HeaderRow& first = result.headerRows[2];
    EXPECT_EQ(first.headingFlag, 1u);
    EXPECT_EQ(first.distanceSoFarText, "Acc");
    EXPECT_EQ(first.legDistanceText, "Dist");
    EXPECT_EQ(first.timeSoFarText, "Acc");
    EXPECT_EQ(first.legTimeText, "Time");
    EXPECT_EQ(first.road, "");
    const HeaderRow& second = result.headerRows[3];
    EXPECT_EQ(second.headingFlag, 1u);
    EXPECT_EQ(second.distanceSoFarText, "Miles");
    EXPECT_EQ(second.legDistanceText, "Miles");
    EXPECT_EQ(second.timeSoFarText, "Time");
    EXPECT_EQ(second.legTimeText, "");
    EXPECT_EQ(second.road, "Road");
    EXPECT_EQ(second.directions, "Directions");

    // Link 1 was added with distance 10 and time 20, which come out as 1.0 and 20.0. With a single
    // link the running totals equal the leg's own values, and the section line gives that time as
    // 0:02.
    EXPECT_EQ(test::Rows(result.directionLines),
              (Lines{"{the caller's}", "S:Alpha, Shire", "", "L:1.0 1.0 20.0 20.0 [A1] to Beta",
                     "Section time 0:02, Total time 0:02", ""}));
    EXPECT_LE(startTicks, endTicks);
    EXPECT_NE(startTicks, 99);
}

TEST_F(DirectionsTableTest, KilometresAndOffNetworkStart) {
    const auto route = net.MakeRoute({net.OffNetworkPlace(1, "Farm", 0, 0, 0x40), net.PlaceAt(2)});
    route->useMiles = 0;
    Write(*route);
    EXPECT_EQ(result.headerRows[0].text, "From: Alpha, Shire(Farm)");
    EXPECT_EQ(result.headerRows[3].distanceSoFarText, "Km");
    EXPECT_EQ(result.headerRows[3].legDistanceText, "Km");
}

TEST_F(DirectionsTableTest, TimeFactor) {
    struct Case {
        const char* name;
        bool routeSlow;
        bool defaultSlow;
        float textTimeFactor;
        float legTime;
    };
    // Link 1 takes 20, so a factor of 2 gives 40. Slow times give 25 and ignore the factor: the
    // third case passes 2.0 and still expects 25. Either the route's options or the tree's
    // defaults can ask for them.
    const Case cases[] = {
        {"engine factor", false, false, 1.0f, 20.0f},
        {"engine factor doubled", false, false, 2.0f, 40.0f},
        {"route asks for slow times", true, false, 2.0f, 25.0f},
        {"defaults ask for slow times", false, true, 1.0f, 25.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteOptions defaults;
        defaults.slowTimes = c.defaultSlow ? 1 : 0;
        // The Write helper would use net.tree, so this test calls DirectionsTable directly with a
        // tree that carries the case's defaults.
        TreeBuild tree(*net.network, defaults);
        const auto route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
        auto options = std::make_unique<RouteOptions>();
        options->slowTimes = c.routeSlow ? 1 : 0;
        route->AttachOptions(std::move(options));
        // Without this, row 2 below would still be the first case's link line.
        result.directionLines.clear();
        DirectionsTable(*generator, net.tokens.get(), tree)
            .Write(*route, c.textTimeFactor, result, OperationTicks{startTicks, endTicks});
        ASSERT_EQ(result.directionLines.size(), 5u);
        EXPECT_EQ(result.directionLines[2].legTime, c.legTime);
        EXPECT_EQ(result.directionLines[2].timeSoFar, c.legTime);
    }
}

/// A text database whose reads fail as the test asks.
class FailingTexts : public TextDatabase {
public:
    FailingTexts(const BuiltNetwork& network, std::function<void()> fail)
        : TextDatabase(network), m_fail(std::move(fail)) {}
    // The base class reads first, so the failure strikes after an ordinary read. If m_fail
    // returns, the result is 0 whatever the base returned.
    int readText(std::uint32_t link, LinkTextRequest& request) override {
        TextDatabase::readText(link, request);
        m_fail();
        return 0;
    }
    std::uint32_t count() override { return 0; }
    std::unique_ptr<LinkTextRequest> newRequest() override { return std::make_unique<LinkTextRequest>(); }

private:
    std::function<void()> m_fail;
};

/// A text database whose files have gone.
class GoneTexts : public FailingTexts {
public:
    explicit GoneTexts(const BuiltNetwork& network) : FailingTexts(network, [] {}) {}
    std::unique_ptr<LinkTextRequest> newRequest() override { throw xTextDBMsg("disk gone"); }
};

// One shape for all three exception classes, so that a single table can compare them. type points
// at a type_info, which lasts until the program ends, and is null when nothing was thrown.
struct Converted {
    const std::type_info* type;
    std::string text;
    std::int32_t code = 0;
    std::string detail;
};

// Runs call and records the engine exception it throws. Handlers are tried in order, so the
// classes with a code or a detail stand before plain xRouteingEngine, whose handler records
// neither. Other exceptions pass through to the test.
template <class F>
Converted Catch(F&& call) {
    try {
        call();
    } catch (const RouteingEngine::xRouteingEngineCode& error) {
        return {&typeid(error), error.what(), error.Code(), ""};
    } catch (const RouteingEngine::xRouteingEngineStr& error) {
        return {&typeid(error), error.what(), 0, error.Detail()};
    } catch (const RouteingEngine::xRouteingEngine& error) {
        return {&typeid(error), error.what(), 0, ""};
    }
    return {nullptr, "nothing thrown", 0, ""};
}

TEST_F(DirectionsTableTest, FailuresBecomeEngineExceptions) {
    const auto good = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
    struct Case {
        const char* name;
        std::function<void()> call;
        const std::type_info& type;
        std::string text;
        std::int32_t code;
        std::string detail;
    };
    Route invalid;
    const auto badToken = net.MakeRoute({net.PlaceAt(3), net.PlaceAt(2)});
    const auto banned = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(3)});
    // The calculated path is replaced by hand with link 1 and then link 5, the banned-turn record;
    // the code expected below is that link's number.
    banned->GetSection(0).ClearPath();
    banned->GetSection(0).AddLink(1, 10, 20);
    banned->GetSection(0).AddLink(5, 0, 0);
    // Makes a call that writes the good route from a database failing with fail, which is copied
    // because the parameter ends before the call is run. texts lives for that one call, so each
    // such case makes its own generator, and cases that rely on the fixture's generator must come
    // earlier in the table.
    const auto failingWith = [&](std::function<void()> fail) {
        return [this, fail, &good] {
            FailingTexts texts(*net.network, fail);
            generator = MakeGenerator(&texts);
            Write(*good);
        };
    };
    const Case cases[] = {
        {"invalid route", [&] { Write(invalid); }, typeid(RouteingEngine::xRouteingEngine), "Route is invalid", 0, ""},
        {"undefined token", [&] { Write(*badToken); }, typeid(RouteingEngine::xRouteingEngine), "Invalid token ID", 0,
         ""},
        {"banned-turn record in the path", [&] { Write(*banned); }, typeid(RouteingEngine::xRouteingEngineCode),
         "Link is a banned link record", 5, ""},
        {"text files gone",
         [&] {
             GoneTexts texts(*net.network);
             generator = MakeGenerator(&texts);
             Write(*good);
         },
         typeid(RouteingEngine::xRouteingEngineStr), "Unable to generate route text", 0, "disk gone"},
        {"link without text", failingWith([] { throw TextDatabase::xLink(3); }),
         typeid(RouteingEngine::xRouteingEngineCode), "Invalid link accessed during text generation", 3, ""},
        {"out of memory", failingWith([] { throw std::bad_alloc(); }), typeid(RouteingEngine::xRouteingEngine),
         "Out of memory generating route text", 0, ""},
        {"engine's out of memory", failingWith([] { throw xalloc("link text"); }),
         typeid(RouteingEngine::xRouteingEngine), "Out of memory generating route text", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result.headerRows.assign(1, HeaderRow());
        result.headerRows[0].text = "kept";
        const Converted converted = Catch(c.call);
        ASSERT_NE(converted.type, nullptr) << converted.text;
        EXPECT_EQ(*converted.type, c.type);
        EXPECT_EQ(converted.text, c.text);
        // For the link without text, the code 3 comes from the exception thrown and not from the
        // route, whose only link is 1.
        EXPECT_EQ(converted.code, c.code);
        EXPECT_EQ(converted.detail, c.detail);
        ASSERT_EQ(result.headerRows.size(), 1u) << "header rows are only rebuilt after a complete generation";
        EXPECT_EQ(result.headerRows[0].text, "kept");
    }
}

TEST_F(DirectionsTableTest, LinesWrittenBeforeAFailureStay) {
    const auto badToken = net.MakeRoute({net.PlaceAt(3), net.PlaceAt(2)});
    EXPECT_THROW(Write(*badToken), RouteingEngine::xRouteingEngine);
    // The start line and its blank line come before the first link, whose text holds the unknown
    // token, so they are already in result when generation stops.
    EXPECT_EQ(test::Rows(result.directionLines), (Lines{"S:Gamma, Shire", ""}));
}

TEST_F(DirectionsTableTest, OtherErrorsPassUnchanged) {
    FailingTexts texts(*net.network, [] { throw std::runtime_error("elsewhere"); });
    generator = MakeGenerator(&texts);
    const auto route = net.MakeRoute({net.PlaceAt(1), net.PlaceAt(2)});
    EXPECT_THROW(Write(*route), std::runtime_error);
}

}  // namespace
}  // namespace tarvo
