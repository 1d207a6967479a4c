/*
 * Checks that a prepared hierarchy survives a trip through its file, and that damaged, mismatched
 * or inconsistent data is refused with a HierarchyError whose text tells what was wrong. Most
 * tests generate a grid network, prepare its hierarchy in memory, write that to a temporary
 * folder, and then alter the bytes, the network or the arrays before loading again. Refusals are
 * expected at two levels: the file reader compares header, sizes, checksum and network stamp,
 * while the topology constructor compares the arrays with the network itself. The last test
 * applies the same kind of check to the turn graph, using a link file with two records swapped.
 */
#include "tarvo/hierarchy/hierarchy_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tests/hierarchy/prepared_hierarchy.h"
#include "tests/routing/generated_network.h"
#include "tests/routing/test_network.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;

// The 12 goes to both calls, so the two must be changed together. Tests that need a different
// network pass another seed.
NetworkDescription Grid(std::uint32_t seed) {
    NetworkDescription description = test::GenerateRoadNetwork(12, 10, seed);
    test::PlaceGridNodes(description, 12);
    return description;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters when the new bytes are fewer than the old: no old tail stays behind. The
// temporary stream closes at the end of the statement, so the bytes are written out before the
// caller reads the file again.
void Overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Expects a HierarchyError whose text holds `words`.
void ExpectRefused(const std::function<void()>& action, const std::string& words) {
    // ADD_FAILURE records the failure without throwing, so the caller's loop goes on to its next
    // case. An exception of another type is not caught here and fails the whole test.
    try {
        action();
        ADD_FAILURE() << "not refused; expected \"" << words << "\"";
    } catch (const HierarchyError& error) {
        EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
    }
}

TEST(HierarchyFileTest, WrittenFileReadsBackAsTheSameHierarchy) {
    const test::TestNetwork net(Grid(1));
    const test::PreparedHierarchy prepared(net.Network());
    const test::TempDir dir;
    const std::string path = dir.File("GRID.CCH");
    WriteHierarchyFile(path, prepared.topology.Stored(), NetworkStamp::Of(net.Network()));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // Declared after dir, so it is destroyed, and its mapping with it, before the folder is
    // removed.
    const StoredHierarchy read = ReadHierarchyFile(path, NetworkStamp::Of(net.Network()));
    EXPECT_TRUE(read.Mapped());
    EXPECT_FALSE(prepared.topology.Stored().Mapped());
    const HierarchyArrays got = read.Arrays();
    const HierarchyArrays made = prepared.topology.Stored().Arrays();
    EXPECT_EQ(got.linkOfRank, made.linkOfRank);
    EXPECT_EQ(got.upFirst, made.upFirst);
    EXPECT_EQ(got.upHead, made.upHead);
    EXPECT_EQ(got.arcTurns, made.arcTurns);
    // Equal arrays are not enough: the mapped copy must also pass the constructor's checks against
    // the network.
    EXPECT_NO_THROW(HierarchyTopology(net.Network(), prepared.turns, read, path));
}

// damage takes the good bytes by value and returns the content to write, so one case cannot affect
// the next.
struct DamageCase {
    const char* name;
    std::function<std::string(std::string)> damage;
    const char* words;
};

TEST(HierarchyFileTest, DamagedFilesAreRefused) {
    const test::TestNetwork net(Grid(1));
    const test::PreparedHierarchy prepared(net.Network());
    const NetworkStamp stamp = NetworkStamp::Of(net.Network());
    const test::TempDir dir;
    const std::string path = dir.File("GRID.CCH");
    WriteHierarchyFile(path, prepared.topology.Stored(), stamp);
    const std::string good = Bytes(path);

    // The expected words also pin down which check answers. A lost tail or an inflated count must
    // be reported as a size error, not as general damage. The count case writes ff ff ff 7f at
    // offset 28, which is 2147483647 in little-endian order, far more than the file holds.
    const DamageCase cases[] = {
        {"empty", [](std::string) { return std::string(); }, "not a hierarchy file"},
        {"another kind of file", [](std::string b) { return b.replace(0, 4, "QHT "); }, "not a hierarchy file"},
        {"a later version", [](std::string b) { return b.replace(4, 1, 1, '\x07'); }, "version 7"},
        {"cut in the header", [](std::string b) { return b.substr(0, 40); }, "not a hierarchy file"},
        {"cut in the arcs", [](std::string b) { return b.substr(0, b.size() - 3); }, "cut short"},
        {"longer than its counts", [](std::string b) { return b + "x"; }, "longer than its counts"},
        {"arc count too large", [](std::string b) { return b.replace(28, 4, "\xff\xff\xff\x7f", 4); }, "cut short"},
        {"a byte of an arc changed",
         [](std::string b) {
             // Flipping a bit guarantees a different byte whatever was there, and the length stays
             // the same, so the size checks cannot catch it.
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             return b;
         },
         "damaged"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Overwrite(path, c.damage(good));
        ExpectRefused([&] { ReadHierarchyFile(path, stamp); }, c.words);
    }
    ExpectRefused([&] { ReadHierarchyFile(dir.File("NONE.CCH"), stamp); }, "cannot be opened");
}

TEST(HierarchyFileTest, FileOfAnotherOrAnEarlierNetworkIsRefused) {
    NetworkDescription description = Grid(1);
    const test::TestNetwork net(description);
    const test::PreparedHierarchy prepared(net.Network());
    const test::TempDir dir;
    const std::string path = dir.File("GRID.CCH");
    WriteHierarchyFile(path, prepared.topology.Stored(), NetworkStamp::Of(net.Network()));

    // The same roads with one link a tenth of a minute slower: same counts.
    description.links[5].time += 1;
    const test::TestNetwork changed(description);
    // With equal link counts, the refusal must come from the stamp noticing the changed link time.
    ASSERT_EQ(changed.Network().LinkCount(), net.Network().LinkCount());
    const test::TestNetwork other(Grid(2));
    for (const test::TestNetwork* network : {&changed, &other}) {
        ExpectRefused([&] { ReadHierarchyFile(path, NetworkStamp::Of(network->Network())); }, "another network");
    }
}

TEST(HierarchyFileTest, FailedWriteLeavesNoFileAndSaysSo) {
    const test::TestNetwork net(Grid(1));
    const test::PreparedHierarchy prepared(net.Network());
    const test::TempDir dir;
    // The folder is never created, so the writer has nowhere to put its file.
    const std::string path = dir.File("missing-folder/GRID.CCH");
    ExpectRefused([&] { WriteHierarchyFile(path, prepared.topology.Stored(), NetworkStamp::Of(net.Network())); },
                  "could not be written");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

/// Arrays that pass the file's checks (their checksum made anew, as a
/// deliberately crafted file would) are still checked against the network,
/// in memory and as views of the file's mapping.
TEST(HierarchyTopologyTest, ArraysThatDoNotFitTheNetworkAreRefused) {
    const test::TestNetwork net(Grid(3));
    const test::PreparedHierarchy prepared(net.Network());
    const HierarchyArrays good = prepared.topology.Stored().Arrays();
    // The cases below index fixed positions and search for arcs, so the hierarchy must not be
    // trivially small.
    ASSERT_GT(good.upHead.size(), 10u);
    const test::TempDir dir;
    const std::string path = dir.File("GRID.CCH");

    struct Case {
        const char* name;
        std::function<void(HierarchyArrays&)> change;
        const char* words;
    };
    // Each change breaks one rule, named by its words. In the case of a start past the arcs,
    // upFirst.back() still equals the arc count, so comparing the totals alone would let it
    // through.
    const Case cases[] = {
        {"a link twice in the order", [](HierarchyArrays& h) { h.linkOfRank[1] = h.linkOfRank[2]; }, "permutation"},
        {"a link left out", [](HierarchyArrays& h) { h.linkOfRank.pop_back(); }, "every link"},
        {"an arc downward",
         [](HierarchyArrays& h) {
             // The arcs of rank r lie from upFirst[r] up to, but not including, upFirst[r + 1].
             // With starts 0, 0, 3, rank 0 has none, so upHead[0] becomes 1, the arc's own rank; a
             // head must be higher than that.
             for (std::uint32_t r = 0; r + 1 < h.upFirst.size(); ++r) {
                 if (h.upFirst[r] < h.upFirst[r + 1]) {
                     h.upHead[h.upFirst[r]] = r;
                     return;
                 }
             }
         },
         "upward"},
        {"arc starts disagree", [](HierarchyArrays& h) { h.upFirst.back() += 1; }, "counts disagree"},
        {"an arc start past the arcs, the next one back in range",
         [](HierarchyArrays& h) { h.upFirst[1] = static_cast<std::uint32_t>(h.upHead.size()) + 1000; },
         "past its arcs"},
        {"a turn dropped",
         [](HierarchyArrays& h) {
             for (std::uint8_t& turns : h.arcTurns) {
                 if (turns != 0) {
                     // Zero is a valid value for an arc without turns, so this shows up only when
                     // compared with the network's turns.
                     turns = 0;
                     return;
                 }
             }
         },
         "turns are not the network's"},
        {"a turn the network does not have",
         [](HierarchyArrays& h) {
             for (std::uint8_t& turns : h.arcTurns) {
                 if (turns == 0) {
                     turns = StoredHierarchy::kTurnUp;
                     return;
                 }
             }
         },
         "turns are not the network's"},
        {"unknown turn bits", [](HierarchyArrays& h) { h.arcTurns[0] = 4; }, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the changes from adding up.
        HierarchyArrays changed = good;
        c.change(changed);
        const StoredHierarchy crafted(std::move(changed));
        ExpectRefused([&] { HierarchyTopology(net.Network(), prepared.turns, crafted, "crafted"); }, c.words);
        // Through the file: refused by the file's counts or by the same check.
        WriteHierarchyFile(path, crafted, NetworkStamp::Of(net.Network()));
        // Either step may refuse, so just the path is expected in the text. The stamp is the right
        // one, which leaves the arrays as the cause.
        ExpectRefused(
            [&] {
                HierarchyTopology(net.Network(), prepared.turns,
                                  ReadHierarchyFile(path, NetworkStamp::Of(net.Network())), path);
            },
            path);
    }
}

//  1 ---> 2 ---> 3      at 2, a ban from 1 on road 1 on to 3 on road 1,
//                       its record moved after the link it bans
TEST(TurnGraphTest, BanStandingAfterItsLinkIsRefused) {
    NetworkDescription description;
    for (int i = 0; i < 3; ++i) description.AddNode();
    description.links.push_back({1, 2, 10, 10, 0, 1, 0, 0});
    description.links.push_back({2, 3, 10, 10, 0, 1, 0, 0});
    description.bannedTurns.push_back({2, 1, 3, 1, 1});
    const test::TempDir dir;
    const std::filesystem::path definition = dir.Path() / "LATE.NET";
    netwriter::WriteNetwork(description, definition);
    {
        // The unswapped file must load and give a turn graph, so that the later refusal can be put
        // down to the record order. The scope ends this network before its link file is rewritten.
        const BuiltNetwork network(netwriter::SiblingFile(definition, "LNK").string(),
                                   netwriter::SiblingFile(definition, "NOD").string());
        ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
        EXPECT_NO_THROW(TurnGraph{network});
    }
    // Records: 0, node 1's link (1), node 2's ban (2) then its link (3).
    std::string bytes = netwriter::LinkFileBytes(description);
    constexpr std::size_t kHeader = 256;
    constexpr std::size_t kRecord = 14;
    // Record 2 starts at 256 + 2 * 14 = 284 and record 3 at 298. The ban is copied out first
    // because the next line overwrites it; equal record sizes keep the file's length.
    std::string ban = bytes.substr(kHeader + 2 * kRecord, kRecord);
    bytes.replace(kHeader + 2 * kRecord, kRecord, bytes.substr(kHeader + 3 * kRecord, kRecord));
    bytes.replace(kHeader + 3 * kRecord, kRecord, ban);
    netwriter::WriteFileBytes(netwriter::SiblingFile(definition, "LNK"), bytes);
    const BuiltNetwork network(netwriter::SiblingFile(definition, "LNK").string(),
                               netwriter::SiblingFile(definition, "NOD").string());
    // Loading still accepts the swapped file, so it is the turn graph that has to notice the
    // order.
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
    // Confirms that the swap hit the intended records: the ban is now record 3, behind link 2,
    // which the message must name.
    ASSERT_TRUE(network.Link(3).IsBan());
    ExpectRefused([&] { TurnGraph{network}; }, "stands after link 2");
}

}  // namespace
}  // namespace tarvo
