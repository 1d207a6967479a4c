/*
 * Writes small road networks to a temporary folder, loads them with BuiltNetwork and checks the
 * status, the records and the answers to graph queries. Most tests go through Write and then
 * construct the network from the link and node files; the failure cases change the bytes of one
 * file before loading. Records are numbered from 1 and grouped by the node they leave, so 0 serves
 * as the answer for "no such link" or "no such node".
 */
#include "tarvo/network/built_network.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "tarvo/platform/program_module.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;

// The link and node files both have their records start here, after two headers; cutting a file to
// 100 bytes loses the first header and cutting it to 200 loses the second.
constexpr std::size_t kRecordsOffset = 256;

// Stores the low byte first, so 0x7FFF becomes FF 7F. The string must already reach offset + 1,
// because nothing here makes it longer.
void Put16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Record 0 takes up space too, so numbers are used as they stand: node 3 lies at 256 + 8 * 3 = 280
// and link 5 at 256 + 14 * 5 = 326. A node record starts with the number of its first link, a link
// record with the node it leads to.
std::size_t NodeOffset(std::size_t node) { return kRecordsOffset + 8 * node; }
std::size_t LinkOffset(std::size_t link) { return kRecordsOffset + 14 * link; }

//   1 ==road 5, then road 7==> 2 --road 7--> 1,  2 --road 9--> 3,  3 --road 9--> 2
// and a banned turn at 2 (from 1 over road 7 towards 3 over road 9).
NetworkDescription ParallelLinks() {
    NetworkDescription network;
    for (int i = 0; i < 3; ++i) network.AddNode();
    network.links.push_back({1, 2, 10, 10, 0, 5, 0, 0});
    network.links.push_back({1, 2, 12, 11, 0, 7, 0, 0});
    network.links.push_back({2, 1, 12, 11, 0, 7, 0, 0});
    network.AddTwoWay(2, 3, 20, 20, 9);
    network.bannedTurns.push_back({2, 1, 3, 7, 9});
    return network;
}

// Each test gets a fixture object of its own. Write names only ROADS.NET, and the writer puts the
// .NOD and .LNK files beside it, which is why Nodes and Links must keep the same base name.
class BuiltNetworkTest : public ::testing::Test {
protected:
    std::string Nodes() const { return m_dir.File("ROADS.NOD"); }
    std::string Links() const { return m_dir.File("ROADS.LNK"); }
    void Write(const NetworkDescription& network) { netwriter::WriteNetwork(network, m_dir.File("ROADS.NET")); }

    /// Writes the network, lets the case spoil one file's bytes, and loads it.
    std::int32_t LoadSpoiled(const NetworkDescription& network, bool spoilNodes,
                             const std::function<void(std::string&)>& spoil) {
        std::string nodes = netwriter::NodeFileBytes(network);
        std::string links = netwriter::LinkFileBytes(network);
        // Only one of the two files is changed, so the status can be traced to a single fault. The
        // other is written just as the writer made it.
        spoil(spoilNodes ? nodes : links);
        netwriter::WriteFileBytes(Nodes(), nodes);
        netwriter::WriteFileBytes(Links(), links);
        const BuiltNetwork built(Links(), Nodes());
        return built.GetStatus();
    }

    test::TempDir m_dir;
};

TEST_F(BuiltNetworkTest, LoadsRecordsWithBansBeforeLinks) {
    Write(ParallelLinks());
    const BuiltNetwork network(Links(), Nodes());
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
    EXPECT_EQ(network.NodeCount(), 3u);
    EXPECT_EQ(network.LinkCount(), 6u);
    // The file order is record 1 (1 to 2, road 5), 2 (1 to 2, road 7), 3 (the ban at node 2), 4 (2
    // to 1), 5 (2 to 3) and 6 (3 to 2). The ban takes a number like any link, so node 2 starts at
    // 3 and its first real link is 4.
    EXPECT_EQ(network.FirstLink(1), 1u);
    EXPECT_EQ(network.FirstLink(2), 3u);
    EXPECT_TRUE(network.Link(3).IsBan());
    EXPECT_EQ(network.Link(3).BanFromNode(), 1);
    EXPECT_EQ(network.Link(3).BanToNode(), 3);
    EXPECT_EQ(network.Link(3).BanRoadIn(), 7);
    EXPECT_EQ(network.Link(3).BanRoadOut(), 9);
    // The end is one past the last record: node 3 owns record 6 alone, so its range ends at 7.
    EXPECT_EQ(network.EndLink(3), 7u);
}

TEST_F(BuiltNetworkTest, MarksReverseLinksOfParallelTwins) {
    Write(ParallelLinks());
    const BuiltNetwork network(Links(), Nodes());
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
    // Link 1 carries both bits because the way back from 2 to 1 exists only on road 7. Link 2 has
    // its way back on its own road and so carries just the first.
    const std::uint16_t both = kReverseLinkExists | kReverseOnOtherRoad;
    EXPECT_EQ(network.Link(1).flags & both, both);                // 1->2 road 5
    EXPECT_EQ(network.Link(2).flags & both, kReverseLinkExists);  // 1->2 road 7
    EXPECT_EQ(network.Link(4).flags & both, kReverseLinkExists);  // 2->1 road 7
    EXPECT_EQ(network.Link(5).flags & both, kReverseLinkExists);  // 2->3 road 9
    EXPECT_EQ(network.Link(6).flags & both, kReverseLinkExists);  // 3->2 road 9
}

TEST_F(BuiltNetworkTest, OneWayLinkHasNoReverseWhateverTheFileSays) {
    NetworkDescription description;
    description.AddNode();
    description.AddNode();
    // The description sets the top two flag bits, yet the loaded link must show neither, since no
    // link runs from 2 to 1.
    description.links.push_back({1, 2, 5, 5, 0, 1, 0, 0xC000});
    Write(description);
    const BuiltNetwork network(Links(), Nodes());
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
    EXPECT_EQ(network.Link(1).flags & 0xC000, 0);
    EXPECT_EQ(network.ReverseLink(1, 1), 0u);
}

TEST_F(BuiltNetworkTest, AnswersGraphQueries) {
    Write(ParallelLinks());
    const BuiltNetwork network(Links(), Nodes());
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);

    EXPECT_EQ(network.FromNode(1), 1u);
    EXPECT_EQ(network.FromNode(0), 0u);
    EXPECT_EQ(network.FromNode(3), 2u);  // a banned-turn record belongs to its node
    EXPECT_EQ(network.FromNode(6), 3u);
    EXPECT_EQ(network.FromNode(7), 0u);

    // The road must match as well as both ends: road 7 picks link 2 over its twin, link 1. An
    // unknown road or a node outside 1 to 3 gives 0.
    EXPECT_EQ(network.FindLink(1, 2, 7), 2u);
    EXPECT_EQ(network.FindLink(1, 2, 8), 0u);
    EXPECT_EQ(network.FindLink(1, 4, 7), 0u);
    EXPECT_EQ(network.FindLink(0, 2, 7), 0u);
    EXPECT_EQ(network.FindLink(4, 2, 7), 0u);

    EXPECT_EQ(network.ReverseLink(1, 2), 4u);  // same road
    EXPECT_EQ(network.ReverseLink(1, 1), 4u);  // no link back on road 5: the first back
    // Both links 1 and 2 lead back from node 2 to node 1; road 7 decides for link 2, although link
    // 1 comes first.
    EXPECT_EQ(network.ReverseLink(2, 4), 2u);
    // Comparing addresses shows that the pointer refers to the network's own record and not to a
    // copy.
    EXPECT_EQ(network.ReverseLinkRecord(2, 5), &network.Link(6));
    EXPECT_EQ(network.ReverseLinkRecord(1, 0), nullptr);
}

TEST_F(BuiltNetworkTest, IteratorVisitsNodesInOrderAndTheirRecords) {
    Write(ParallelLinks());
    const BuiltNetwork network(Links(), Nodes());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> visited;
    // The iterator starts before the first record, so Next must succeed once before FromNode and
    // LinkNumber are read. Bans are visited too, here as {2, 3}.
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) visited.emplace_back(it.FromNode(), it.LinkNumber());
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {{1, 1}, {1, 2}, {2, 3},
                                                                           {2, 4}, {2, 5}, {3, 6}};
    EXPECT_EQ(visited, expected);
}

TEST_F(BuiltNetworkTest, NodesWithoutLinksAndEmptyNetworks) {
    NetworkDescription description;
    for (int i = 0; i < 4; ++i) description.AddNode();
    description.AddTwoWay(2, 4, 1, 1, 1);
    Write(description);
    const BuiltNetwork network(Links(), Nodes());
    ASSERT_EQ(network.GetStatus(), BuiltNetwork::kLoaded);
    // Node 1 has no links, so its range is empty and starts at record 1 just as node 2's does. The
    // lookup has to pass over such nodes: record 1 belongs to node 2, and record 2 to node 4, past
    // the empty node 3.
    EXPECT_EQ(network.FromNode(1), 2u);
    EXPECT_EQ(network.FromNode(2), 4u);
    int count = 0;
    BuiltNetwork::LinkIterator it(network);
    while (it.Next()) ++count;
    EXPECT_EQ(count, 2);

    // A network with no nodes and no links is a valid load, not an error.
    Write(NetworkDescription{});
    const BuiltNetwork empty(Links(), Nodes());
    ASSERT_EQ(empty.GetStatus(), BuiltNetwork::kLoaded);
    EXPECT_EQ(empty.FromNode(1), 0u);
    BuiltNetwork::LinkIterator none(empty);
    EXPECT_FALSE(none.Next());
}

TEST_F(BuiltNetworkTest, ReportsEveryLoadFailure) {
    const NetworkDescription network = ParallelLinks();
    struct Case {
        const char* name;
        bool spoilNodes;
        std::function<void(std::string&)> spoil;
        std::int32_t status;
    };
    // The counts are 32 bits wide, and writing their upper half makes them huge: 3 nodes become
    // 0x00010003, or 65539. Node 2 starts at link 3, so starting node 3 at 2 turns node 2's range
    // backwards. Node record 4 closes the last range and should hold 7, so 9 runs past the six
    // links; cutting the last 8 bytes removes that closing record. A link to node 4 is refused
    // because only nodes 1 to 3 exist.
    const Case cases[] = {
        {"sound files", true, [](std::string&) {}, BuiltNetwork::kLoaded},
        {"first header short", true, [](std::string& b) { b.resize(100); }, BuiltNetwork::kNoHeader},
        {"wrong magic", false, [](std::string& b) { b[0] = 'X'; }, BuiltNetwork::kBadMagic},
        {"wrong type", true, [](std::string& b) { b[4] = 'L'; }, BuiltNetwork::kWrongFileType},
        {"second header short", false, [](std::string& b) { b.resize(200); }, BuiltNetwork::kNoSecondHeader},
        {"links short of their count", false, [](std::string& b) { b.resize(b.size() - 1); },
         BuiltNetwork::kShortRecords},
        {"nodes short of their count", true, [](std::string& b) { b.resize(b.size() - 8); },
         BuiltNetwork::kShortRecords},
        {"absurd link count", false, [](std::string& b) { Put16(b, 132 + 2, 0x7FFF); }, BuiltNetwork::kInconsistent},
        {"node count beyond 16 bits", true, [](std::string& b) { Put16(b, 128 + 2, 1); }, BuiltNetwork::kInconsistent},
        {"link range running backwards", true, [](std::string& b) { Put16(b, NodeOffset(3), 2); },
         BuiltNetwork::kInconsistent},
        {"link range past the links", true, [](std::string& b) { Put16(b, NodeOffset(4), 9); },
         BuiltNetwork::kInconsistent},
        {"first range starting at record 0", true, [](std::string& b) { Put16(b, NodeOffset(1), 0); },
         BuiltNetwork::kInconsistent},
        {"link to a missing node", false, [](std::string& b) { Put16(b, LinkOffset(5), 4); },
         BuiltNetwork::kInconsistent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadSpoiled(network, c.spoilNodes, c.spoil), c.status);
    }
}

TEST_F(BuiltNetworkTest, ReportsMissingAndMismatchedFiles) {
    Write(ParallelLinks());
    EXPECT_EQ(BuiltNetwork("", Nodes()).GetStatus(), BuiltNetwork::kEmptyFileName);
    EXPECT_EQ(BuiltNetwork(Links(), "").GetStatus(), BuiltNetwork::kEmptyFileName);
    EXPECT_EQ(BuiltNetwork(Links(), m_dir.File("NONE.NOD")).GetStatus(), BuiltNetwork::kCannotOpen);
    EXPECT_EQ(BuiltNetwork(m_dir.File("NONE.LNK"), Nodes()).GetStatus(), BuiltNetwork::kCannotOpen);
    // A folder exists under its name but cannot be read as a file, so it counts as one that cannot
    // be opened.
    EXPECT_EQ(BuiltNetwork(m_dir.Path().string(), Nodes()).GetStatus(), BuiltNetwork::kCannotOpen);
    // A node file given in place of the link file.
    EXPECT_EQ(BuiltNetwork(Nodes(), Nodes()).GetStatus(), BuiltNetwork::kWrongFileType);
}

TEST_F(BuiltNetworkTest, FailedNetworkHoldsNoRecords) {
    Write(ParallelLinks());
    const BuiltNetwork network(m_dir.File("NONE.LNK"), Nodes());
    EXPECT_EQ(network.NodeCount(), 0u);
    EXPECT_EQ(network.LinkCount(), 0u);
    EXPECT_EQ(network.FindLink(1, 2, 5), 0u);
}

TEST_F(BuiltNetworkTest, ErrorTextComesFromTheHostStringTable) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows host's texts are its string table resource (tests/windows/string_table_host)";
#endif
    const std::string table = ProgramPath() + ".strings";
    // The unnamed stream closes at the end of the statement, so the table is complete on disk
    // before the first ErrorText call.
    std::ofstream(table) << "1015 The network files cannot be opened\n1016 The network files are corrupt\n";
    // Nothing has been written to this test's folder yet, so neither network file exists.
    EXPECT_EQ(BuiltNetwork(Links(), Nodes()).ErrorText(), "The network files cannot be opened");
    std::string links = netwriter::LinkFileBytes(ParallelLinks());
    // Link 1 now leads to node 9 in a network of three nodes.
    Put16(links, LinkOffset(1), 9);
    netwriter::NetworkDescription unchanged = ParallelLinks();
    // Write lays down sound files first, because the node file is needed as well; the spoiled link
    // file then replaces the sound one.
    Write(unchanged);
    netwriter::WriteFileBytes(Links(), links);
    EXPECT_EQ(BuiltNetwork(Links(), Nodes()).ErrorText(), "The network files are corrupt");
    // The table lies beside the test program and not in the fixture's folder, so it has to be
    // removed here or later tests would find it.
    std::remove(table.c_str());
}

TEST_F(BuiltNetworkTest, CopyFromCopiesRecordsAndCounts) {
    Write(ParallelLinks());
    const BuiltNetwork source(Links(), Nodes());
    // The target starts from a failed load, so every record and count it shows afterwards must
    // come from the source.
    BuiltNetwork copy(m_dir.File("NONE.LNK"), Nodes());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.NodeCount(), 3u);
    EXPECT_EQ(copy.LinkCount(), 6u);
    EXPECT_EQ(copy.Link(2).road, 7);
    EXPECT_EQ(copy.FindLink(2, 3, 9), 5u);
}

}  // namespace
}  // namespace tarvo
