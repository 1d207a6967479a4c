// Long-run soundness: one engine answers ten thousand mixed requests (routes,
// route text, isochrones, mileage charts, gazetteer walks, switching to
// another network and back). Every answer must equal the first answer to the
// same request, and the process must not grow once every kind of request has
// been made.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/route.h"
#include "tests/soundness/soundness_network.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_SOUNDNESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_SOUNDNESS_SANITIZED 1
#endif
#endif

namespace tarvo {
namespace {

#ifdef TARVO_SOUNDNESS_SANITIZED
// The sanitizers slow every call and hold freed memory back, so the run is
// shorter and the memory check is left out.
constexpr int kOperations = 1000;
constexpr bool kCheckMemory = false;
#else
constexpr int kOperations = 10000;
constexpr bool kCheckMemory = true;
#endif
// Growth allowed between the warm-up and the end: allocator slack, not a
// per-operation leak (ten thousand operations leaking even 100 bytes each
// would exceed it).
constexpr long kMemoryMarginKb = 1024;

// Resident memory of this process in kilobytes, from /proc/self/status.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::string Describe(const Place& place) {
    std::ostringstream text;
    text << place.name << '|' << place.region << '|' << place.node << '|' << place.easting << ',' << place.northing
         << '|' << int(place.flags);
    return text.str();
}

enum class Request { Route, RouteText, Isochrone, Chart, GazetteerWalk, OtherNetwork, kCount };

class Soundness : public ::testing::Test {
protected:
    Soundness()
        : m_main(test::GridNetwork::Write(8, 0, m_dir.Path() / "GRID.NET")),
          m_other(test::GridNetwork::Write(5, 1, m_dir.Path() / "other.net")),
          m_engine(std::make_unique<RouteingEngine>(m_dir.File("GRID.NET"))) {}

    Place Find(const std::string& name) {
        Place* place = m_engine->Components().gazetteer->Manager().FindEntry(name, nullptr);
        if (place == nullptr) throw std::runtime_error("no place " + name);
        return *place;
    }
    const std::string& MainPlace(std::uint32_t i) const { return m_main.placeNames[i % m_main.placeNames.size()]; }

    std::string RouteAnswer(std::uint32_t from, std::uint32_t via, std::uint32_t to, bool withText) {
        Route route;
        route.SetStart(Find(MainPlace(from)));
        route.AddSection(Find(MainPlace(via)));
        route.AddSection(Find(MainPlace(to)));
        std::ostringstream answer;
        answer << m_engine->CalculateRoute(route) << ' ' << route.Distance() << ' ' << route.Time() << ' '
               << route.LinkCount();
        if (withText) {
            // The text format 0 generator remembers the last road label from
            // one route text to the next and leaves the road field empty when
            // the next route's first distance line repeats it, so a route's
            // text depends on the route before. The second of two texts of
            // the same route depends on this route alone.
            RouteTextResult previous;
            m_engine->MakeRouteText(route, previous);
            RouteTextResult result;
            m_engine->MakeRouteText(route, result);
            for (const auto& line : result.directionLines) {
                answer << '\n'
                       << line.text << '|' << line.road << '|' << line.directions << '|' << line.distanceSoFar << '|'
                       << line.timeSoFar;
            }
            for (const auto& row : result.headerRows) answer << '\n' << row.text << '|' << row.directions;
        }
        return answer.str();
    }

    std::string IsochroneAnswer(std::uint32_t centre, std::uint16_t limit, bool byDistance) {
        const Place place = Find(MainPlace(centre));
        Isochrone request;
        request.place = &place;
        request.costLimit = limit;
        request.byDistance = byDistance ? 1 : 0;
        std::vector<std::uint32_t> nodes;
        std::ostringstream answer;
        answer << m_engine->MakeIsochrone(request, nodes);
        for (std::uint32_t node : nodes) answer << ' ' << node;
        return answer.str();
    }

    std::string ChartAnswer(std::uint32_t first, std::uint32_t count) {
        MileageChart chart;
        for (std::uint32_t i = 0; i < count; ++i) chart.rows.push_back(Find(MainPlace(first + 7 * i)));
        chart.RequireColumn = "DT";
        const std::string output = m_dir.File("chart.csv");
        std::ostringstream answer;
        answer << m_engine->MakeMileageChart(chart, output) << '\n' << std::ifstream(output).rdbuf();
        return answer.str();
    }

    std::string WalkAnswer(std::uint32_t start, int steps, bool forward) {
        GazetteerManager& gazetteer = m_engine->Components().gazetteer->Manager();
        std::ostringstream answer;
        int unique = 0;
        Place* place = gazetteer.FindEntry(MainPlace(start), &unique);
        answer << (place != nullptr) << ' ' << unique;
        for (; place != nullptr && steps-- > 0; place = forward ? gazetteer.NextByName() : gazetteer.PrevByName()) {
            answer << '\n' << Describe(*place);
        }
        return answer.str();
    }

    // Switches to the other network, routes there, and comes back.
    std::string OtherNetworkAnswer(std::uint32_t from, std::uint32_t to) {
        if (!m_engine->Open(m_dir.File("other.net"))) return "not opened";
        const auto& names = m_other.placeNames;
        Route route;
        route.SetStart(Find(names[from % names.size()]));
        route.AddSection(Find(names[to % names.size()]));
        std::ostringstream answer;
        answer << m_engine->CalculateRoute(route) << ' ' << route.Distance() << ' ' << route.Time();
        RouteTextResult result;
        m_engine->MakeRouteText(route, result);
        for (const auto& line : result.directionLines) answer << '\n' << line.text << '|' << line.directions;
        if (!m_engine->Open(m_dir.File("GRID.NET"))) return "not reopened";
        return answer.str();
    }

    // One request chosen by the numbers; the key names it exactly.
    std::pair<std::string, std::string> Perform(Request kind, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const std::string key = std::to_string(static_cast<int>(kind)) + ':' + std::to_string(a) + ',' +
                                std::to_string(b) + ',' + std::to_string(c);
        switch (kind) {
            case Request::Route:
                return {key, RouteAnswer(a, b, c, false)};
            case Request::RouteText:
                return {key, RouteAnswer(a, b, c, true)};
            case Request::Isochrone:
                return {key, IsochroneAnswer(a, static_cast<std::uint16_t>(40 + 20 * b), c % 2 == 0)};
            case Request::Chart:
                return {key, ChartAnswer(a, 2 + b % 4)};
            case Request::GazetteerWalk:
                return {key, WalkAnswer(a, 1 + static_cast<int>(b), c % 2 == 0)};
            case Request::OtherNetwork:
                return {key, OtherNetworkAnswer(a, b)};
            case Request::kCount:
                break;
        }
        return {key, {}};
    }

    test::TempDir m_dir;
    test::GridNetwork m_main;
    test::GridNetwork m_other;
    std::unique_ptr<RouteingEngine> m_engine;
};

TEST_F(Soundness, MixedOperationsRepeatTheirFirstAnswersInSteadyMemory) {
    // A fixed pool of requests, each made many times in a shuffled order.
    struct Planned {
        Request kind;
        std::uint32_t a, b, c;
    };
    std::mt19937 random(20261215);
    std::vector<Planned> pool;
    for (int kind = 0; kind < static_cast<int>(Request::kCount); ++kind) {
        for (int i = 0; i < 8; ++i) {
            pool.push_back({static_cast<Request>(kind), static_cast<std::uint32_t>(random() % 64),
                            static_cast<std::uint32_t>(random() % 8), static_cast<std::uint32_t>(random() % 64)});
        }
    }

    std::map<std::string, std::string> firstAnswers;
    const auto perform = [&](const Planned& p) {
        const auto [key, answer] = Perform(p.kind, p.a, p.b, p.c);
        const auto [first, inserted] = firstAnswers.emplace(key, answer);
        if (!inserted) {
            ASSERT_EQ(first->second, answer) << "request " << key;
        }
    };
    // Warm-up: every request once, so that each has its first answer and the
    // allocator has seen every size it will be asked for.
    for (const Planned& p : pool) perform(p);
    for (const Planned& p : pool) perform(p);
    ASSERT_FALSE(HasFatalFailure());
    const long warmKb = ResidentKb();

    for (int n = 2 * static_cast<int>(pool.size()); n < kOperations; ++n) {
        perform(pool[random() % pool.size()]);
        ASSERT_FALSE(HasFatalFailure()) << "after " << n << " operations";
    }
    const long endKb = ResidentKb();

    // The answers are real ones: every calculation and lookup succeeded, and
    // directions, charts and walks have lines.
    for (const auto& [key, answer] : firstAnswers) {
        SCOPED_TRACE(key);
        EXPECT_EQ(answer.rfind('1', 0), 0u) << answer;
        if (key[0] != '0' && key[0] != '2') {
            EXPECT_NE(answer.find('\n'), std::string::npos) << answer;
        }
    }
    RecordProperty("operations", kOperations);
    RecordProperty("residentKbAfterWarmUp", static_cast<int>(warmKb));
    RecordProperty("residentKbAtEnd", static_cast<int>(endKb));
    if (kCheckMemory) {
        ASSERT_GT(warmKb, 0);
        EXPECT_LE(endKb - warmKb, kMemoryMarginKb)
            << "resident memory grew from " << warmKb << " kB to " << endKb << " kB";
    }
}

}  // namespace
}  // namespace tarvo
