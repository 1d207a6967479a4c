// Hosts that call the library from several threads, each thread with its own
// engine, get the answers that one thread gets alone: the handles, the
// gazetteers and their current places are never mixed up.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/api/tarvo.h"
#include "tests/engine/grid_network.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace {

using tarvo::test::GridPlaceName;
using tarvo::test::kGridPlaces;

constexpr int kThreads = 8;
constexpr int kOperationsPerThread = 100;  // each a search or a route: 800 in all

std::string Name(void* place) {
    if (place == nullptr) return "none";
    char name[33];
    char region[33];
    PlaceGetName(place, name, sizeof name);
    PlaceGetRegion(place, region, sizeof region);
    return std::string(name) + '/' + region + '/' + std::to_string(PlaceGetEasting(place)) + ',' +
           std::to_string(PlaceGetNorthing(place));
}

/// One operation through the exported functions; its answer as text.
std::string Operate(void* engine, int thread, int step) {
    const int k = (step * 37 + thread * 11) % kGridPlaces;
    const int other = (k * 29 + 13) % kGridPlaces;
    switch ((step + thread) % 3) {
        case 0: {
            int unique = -1;
            std::string answer = Name(GazetteerFindEntry(engine, GridPlaceName(k).c_str(), &unique));
            answer += ' ' + std::to_string(unique) + ' ' + Name(GazetteerFindNext(engine));
            return answer + ' ' + Name(GazetteerFindPrev(engine));
        }
        case 1:
            return Name(GazetteerFindExact(engine, GridPlaceName(k).c_str(), tarvo::test::GridEasting(k),
                                           tarvo::test::GridNorthing(k)));
        default: {
            // A route of its own each time: routes are made and destroyed on
            // every thread while the others use theirs.
            void* route = RouteCreate();
            RouteSetStart(route, GazetteerFindEntry(engine, GridPlaceName(k).c_str(), nullptr));
            RouteAddSection(route, GazetteerFindEntry(engine, GridPlaceName(other).c_str(), nullptr));
            const std::string answer =
                std::to_string(RouteingEngineBuild(engine, route)) + ' ' + std::to_string(RouteGetDistance(route));
            DestroyObject(route);
            return answer;
        }
    }
}

std::vector<std::string> RunMix(void* engine, int thread) {
    std::vector<std::string> answers;
    for (int step = 0; step < kOperationsPerThread; ++step) answers.push_back(Operate(engine, thread, step));
    return answers;
}

class ConcurrentHandles : public ::testing::Test {
protected:
    ConcurrentHandles() { tarvo::netwriter::WriteNetwork(tarvo::test::GridNetwork(), m_network); }

    tarvo::test::TempDir m_dir;
    std::string m_network = m_dir.File("GRID.NET");
};

TEST_F(ConcurrentHandles, SixtyFourEnginesOpenAtOnce) {
    std::vector<void*> engines;
    for (int i = 0; i < 64; ++i) engines.push_back(RouteingEngineCreate(m_network.c_str()));
    ASSERT_EQ(std::count(engines.begin(), engines.end(), nullptr), 0);
    // Each engine's place is its own: every handle still shows its place
    // after all the others have searched.
    std::vector<void*> places;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(RouteingEngineIsOkay(engines[i]), 1);
        places.push_back(GazetteerFindEntry(engines[i], GridPlaceName(i).c_str(), nullptr));
    }
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(Name(places[i]), GridPlaceName(i) + "/Westshire/" + std::to_string(tarvo::test::GridEasting(i)) +
                                       ',' + std::to_string(tarvo::test::GridNorthing(i)));
    }
    for (void* engine : engines) DestroyObject(engine);
}

TEST_F(ConcurrentHandles, EachThreadsEngineAnswersAsOneThreadAlone) {
    std::vector<std::vector<std::string>> alone;
    void* engine = RouteingEngineCreate(m_network.c_str());
    ASSERT_NE(engine, nullptr);
    for (int thread = 0; thread < kThreads; ++thread) alone.push_back(RunMix(engine, thread));
    DestroyObject(engine);
    // The probe for a second Ashby leaves the name cursor on it.
    ASSERT_EQ(alone[0][0], "Ashby/Westshire/1000,1000 0 Ashfield/Westshire/1700,1000 Ashby/Eastshire/1777,1777");
    ASSERT_EQ(alone[1][1].rfind("1 ", 0), 0u) << alone[1][1];

    // Each thread creates its engine at the same time as the others, runs
    // its mix and destroys the engine.
    std::vector<std::vector<std::string>> together(kThreads);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            void* own = RouteingEngineCreate(m_network.c_str());
            if (own == nullptr) return;
            together[thread] = RunMix(own, thread);
            DestroyObject(own);
        });
    }
    for (std::thread& t : threads) t.join();

    for (int thread = 0; thread < kThreads; ++thread) {
        SCOPED_TRACE("thread " + std::to_string(thread));
        ASSERT_EQ(together[thread].size(), alone[thread].size()) << "the engine did not open";
        const auto differs = std::mismatch(alone[thread].begin(), alone[thread].end(), together[thread].begin());
        if (differs.first != alone[thread].end()) {
            ADD_FAILURE() << "step " << (differs.first - alone[thread].begin()) << ": alone " << *differs.first
                          << ", together " << *differs.second;
        }
    }
}

TEST(ConcurrentDestroy, AHandleDestroyedOnTwoThreadsAtOnceIsDeletedOnce) {
    // The second DestroyObject finds the handle gone and reports it; neither
    // deletes what the other has deleted.
    constexpr int kRounds = 200;
    testing::internal::CaptureStderr();
    for (int round = 0; round < kRounds; ++round) {
        void* route = RouteCreate();
        ASSERT_NE(route, nullptr);
        std::atomic<int> waiting{2};
        auto destroy = [&] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            DestroyObject(route);
        };
        std::thread first(destroy);
        std::thread second(destroy);
        first.join();
        second.join();
    }
    const std::string reports = testing::internal::GetCapturedStderr();
    std::string expected;
    for (int round = 0; round < kRounds; ++round) expected += "Tarvo.DLL: Caught Exception in DestroyObject()\n";
    EXPECT_EQ(reports, expected);
}

}  // namespace
