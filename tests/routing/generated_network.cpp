/*
 * Generates a grid of roads in three steps: it lists the segments between neighbouring nodes,
 * turns them into link records with random lengths and attributes, and adds banned turns at inner
 * crossings. All the draws come from one generator in a fixed order, so adding, removing or moving
 * a draw changes everything generated after it for the same seed.
 */
#include "tests/routing/generated_network.h"

#include <random>
#include <vector>

namespace tarvo::test {

namespace {

constexpr std::uint16_t kAvoided = 0x0200;
constexpr std::uint16_t kClosed = 0x0400;
constexpr std::uint16_t kGrade3 = 0x0003;
constexpr std::uint16_t kFavoured = 0x2000;
/// Vertical roads are numbered from here, horizontal ones from 1.
constexpr std::uint16_t kFirstVerticalRoad = 1000;
constexpr int kMainRoadSpacing = 8;

// A stretch between two neighbouring nodes, a being the left or upper one. A main segment is never
// left out and never one-way.
struct Segment {
    std::uint32_t a;
    std::uint32_t b;
    std::uint16_t road;
    bool main;
};

}  // namespace

netwriter::NetworkDescription GenerateRoadNetwork(std::uint16_t width, std::uint16_t height, std::uint32_t seed) {
    std::mt19937 random(seed);
    // Takes the remainder of the raw output instead of using a standard distribution: the C++
    // standard fixes the numbers of mt19937, but not how distributions use them. In between, both
    // ends are included.
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };

    netwriter::NetworkDescription network;
    network.metric = 0;
    for (int i = 0; i < width * height; ++i) network.AddNode();
    // Nodes are numbered from 1, row by row: with a width of 132, the first node of the second row
    // is 133.
    const auto node = [&](int x, int y) { return static_cast<std::uint32_t>(y * width + x + 1); };

    std::vector<Segment> segments;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x + 1 < width) {
                segments.push_back(
                    {node(x, y), node(x + 1, y), static_cast<std::uint16_t>(y + 1), y % kMainRoadSpacing == 0});
            }
            if (y + 1 < height) {
                segments.push_back({node(x, y), node(x, y + 1), static_cast<std::uint16_t>(kFirstVerticalRoad + x),
                                    x % kMainRoadSpacing == 0});
            }
        }
    }

    for (const Segment& segment : segments) {
        // Main roads are never broken, so that the grid stays connected.
        if (!segment.main && chance(2)) continue;
        const auto distance = static_cast<std::uint16_t>(between(8, 60));
        // Tenths of a minute: main roads twice as fast, every road jittered.
        const auto time = static_cast<std::uint16_t>(distance * (segment.main ? 1 : 2) + between(0, 9));
        // The draws are independent, so a link may carry several bits at once. Both directions get
        // the same ones.
        std::uint16_t attributes = 0;
        if (chance(2)) attributes |= kAvoided;
        if (chance(1)) attributes |= kClosed;
        if (chance(5)) attributes |= kGrade3;
        if (chance(5)) attributes |= kFavoured;
        const netwriter::NetworkDescription::Link forward{segment.a, segment.b,    distance,   time,
                                                          0,         segment.road, attributes, 0};
        const netwriter::NetworkDescription::Link backward{segment.b, segment.a,    distance,   time,
                                                           0,         segment.road, attributes, 0};
        if (!segment.main && chance(10)) {
            network.links.push_back(chance(50) ? forward : backward);
        } else {
            network.links.push_back(forward);
            network.links.push_back(backward);
        }
    }

    // Banned turns at random crossings: arriving over one road, leaving over
    // another.
    const int banCount = width * height / 60;
    for (int i = 0; i < banCount; ++i) {
        // Only inner crossings are used, so that all four neighbours exist. A grid large enough to
        // get bans therefore needs a width and height of at least 3.
        const int x = between(1, width - 2);
        const int y = between(1, height - 2);
        const std::uint32_t via = node(x, y);
        const std::uint32_t from = chance(50) ? node(x - 1, y) : node(x + 1, y);
        const std::uint32_t to = chance(50) ? node(x, y - 1) : node(x, y + 1);
        // Arrival is over the row's road and departure over the column's. The links are not
        // consulted, so a ban may name a segment that was left out above.
        network.bannedTurns.push_back(
            {via, from, to, static_cast<std::uint16_t>(y + 1), static_cast<std::uint16_t>(kFirstVerticalRoad + x)});
    }
    return network;
}

// These switches match the attribute bits set above. HeapReference has their effect on costs built
// in, so a change here must be made there too.
RouteOptions GeneratedNetworkOptions(std::int32_t costMode) {
    RouteOptions options;
    options.avoidAttr9 = 1;
    options.closeAttr10 = 1;
    options.penaliseGrade3 = 1;
    options.favourAttr13 = 1;
    options.costMode = costMode;
    return options;
}

}  // namespace tarvo::test
