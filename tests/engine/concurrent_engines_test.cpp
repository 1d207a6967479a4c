// Engines on different threads share no state: each thread's engine gives
// the answers that one engine gives alone, while the others search, route
// and open beside it.
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/route.h"
#include "tests/engine/grid_network.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using test::GridPlaceName;
using test::kGridPlaces;

constexpr int kThreads = 8;
constexpr int kOperationsPerThread = 250;  // 2,000 in all

void Describe(std::ostream& out, const Place* place) {
    if (place == nullptr) {
        out << "none;";
        return;
    }
    out << place->name << '/' << place->region << '/' << place->node << '/' << place->easting << ',' << place->northing
        << ';';
}

/// A copy of the place called name, which the next lookup cannot overwrite.
Place Copy(GazetteerManager& gazetteer, const std::string& name) {
    const Place* place = gazetteer.FindEntry(name, nullptr);
    if (place == nullptr) throw std::runtime_error("no place " + name);
    return *place;
}

/// Operation `step` of thread `thread`'s mix, its answer as text. Each kind
/// of operation starts from a search of its own, so the answers do not
/// depend on the operations before.
std::string Operate(RouteingEngine& engine, int thread, int step) {
    GazetteerManager& gazetteer = *engine.Gazetteer();
    const int k = (step * 37 + thread * 11) % kGridPlaces;
    const int other = (k * 29 + 13) % kGridPlaces;
    std::ostringstream answer;
    switch ((step + thread) % 7) {
        case 0: {
            int unique = -1;
            Describe(answer, gazetteer.FindEntry(GridPlaceName(k), &unique));
            answer << unique;
            break;
        }
        case 1:  // a name's run walked, and a step back
            Describe(answer, gazetteer.FindEntry(GridPlaceName(k).substr(0, 3), nullptr));
            for (int i = 0; i < 3; ++i) Describe(answer, gazetteer.NextByName());
            Describe(answer, gazetteer.PrevByName());
            break;
        case 2:
            Describe(answer, gazetteer.FindExact(GridPlaceName(k), test::GridEasting(k), test::GridNorthing(k)));
            Describe(answer, gazetteer.FindByNode(static_cast<std::uint32_t>(other + 1)));
            break;
        case 3: {
            std::uint16_t distance = 0;
            std::uint16_t time = 0;
            answer << gazetteer.NearestNode(test::GridEasting(k) + 31u, test::GridNorthing(other) + 17u, &distance,
                                            &time)
                   << ' ' << distance << ' ' << time;
            break;
        }
        case 4:
        case 5: {  // a route of one or, through a third place, two sections
            Route route;
            route.SetStart(Copy(gazetteer, GridPlaceName(k)));
            if (step % 2 == 0) route.AddSection(Copy(gazetteer, GridPlaceName((k + other) % kGridPlaces)));
            route.AddSection(Copy(gazetteer, GridPlaceName(other)));
            answer << engine.CalculateRoute(route) << ' ' << route.Distance() << ' ' << route.Time() << ' '
                   << route.LinkCount();
            break;
        }
        case 6: {
            const Place from = Copy(gazetteer, GridPlaceName(k));
            Isochrone request;
            request.place = &from;
            request.costLimit = 100 + 40 * (step % 5);
            request.byDistance = step % 2;
            std::vector<std::uint32_t> nodes;
            answer << engine.MakeIsochrone(request, nodes);
            std::sort(nodes.begin(), nodes.end());
            for (const std::uint32_t node : nodes) answer << ' ' << node;
            break;
        }
    }
    return answer.str();
}

std::vector<std::string> RunMix(RouteingEngine& engine, int thread) {
    std::vector<std::string> answers;
    for (int step = 0; step < kOperationsPerThread; ++step) answers.push_back(Operate(engine, thread, step));
    return answers;
}

class ConcurrentEngines : public ::testing::Test {
protected:
    ConcurrentEngines() { netwriter::WriteNetwork(test::GridNetwork(), m_network); }

    test::TempDir m_dir;
    std::string m_network = m_dir.File("GRID.NET");
};

TEST_F(ConcurrentEngines, EachThreadsEngineAnswersAsOneEngineAlone) {
    std::vector<std::vector<std::string>> alone;
    {
        RouteingEngine engine(m_network);
        for (int thread = 0; thread < kThreads; ++thread) alone.push_back(RunMix(engine, thread));
    }
    // The mix does reach places, routes and isochrones (thread 1's steps 0,
    // 3 and 5).
    ASSERT_EQ(alone[1][0].find("none"), std::string::npos) << alone[1][0];
    ASSERT_EQ(alone[1][3].rfind("1 ", 0), 0u) << alone[1][3];
    ASSERT_EQ(alone[1][5].rfind("1 ", 0), 0u) << alone[1][5];

    // The threads start together; each opens its engine at the same time as
    // the others, then runs its mix: opening and searching race if anything
    // is shared.
    std::vector<std::vector<std::string>> together(kThreads);
    std::vector<std::string> failures(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            try {
                RouteingEngine engine(m_network);
                together[thread] = RunMix(engine, thread);
            } catch (const std::exception& e) {
                failures[thread] = e.what();
            }
        });
    }
    for (std::thread& t : threads) t.join();

    for (int thread = 0; thread < kThreads; ++thread) {
        SCOPED_TRACE("thread " + std::to_string(thread));
        EXPECT_EQ(failures[thread], "");
        ASSERT_EQ(together[thread].size(), alone[thread].size());
        // The first difference alone: one broken thread would print hundreds.
        const auto differs = std::mismatch(alone[thread].begin(), alone[thread].end(), together[thread].begin());
        if (differs.first != alone[thread].end()) {
            ADD_FAILURE() << "step " << (differs.first - alone[thread].begin()) << ": alone " << *differs.first
                          << ", together " << *differs.second;
        }
    }
}

TEST_F(ConcurrentEngines, SixtyFourEnginesOpenAtOnce) {
    std::vector<std::unique_ptr<RouteingEngine>> engines;
    for (int i = 0; i < 64; ++i) engines.push_back(std::make_unique<RouteingEngine>(m_network));
    // Every engine finds its own place; then, with every name cursor set,
    // each steps on from its own place.
    for (int i = 0; i < 64; ++i) {
        const Place* place = engines[i]->Gazetteer()->FindEntry(GridPlaceName(i), nullptr);
        ASSERT_NE(place, nullptr) << i;
        EXPECT_EQ(place->node, static_cast<std::uint32_t>(i + 1));
    }
    std::vector<std::string> inNameOrder;
    for (int i = 0; i < kGridPlaces; ++i) inNameOrder.push_back(GridPlaceName(i));
    std::sort(inNameOrder.begin(), inNameOrder.end());
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(GridPlaceName(i));
        const Place* next = engines[i]->Gazetteer()->NextByName();
        const auto after = std::upper_bound(inNameOrder.begin(), inNameOrder.end(), GridPlaceName(i));
        if (i == 0) {  // Ashby's run has a second entry
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->region, "Eastshire");
        } else if (after == inNameOrder.end()) {
            EXPECT_EQ(next, nullptr);
        } else {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->name, *after);
        }
    }
    EXPECT_TRUE(engines[63]->IsOkay());
    engines.erase(engines.begin(), engines.begin() + 32);
    EXPECT_EQ(engines[31]->Gazetteer()->FindByNode(64)->name, "Holtfield");
}

}  // namespace
}  // namespace tarvo
