/*
 * Checks that a network loads alike from narrow files and from wide files, whose node numbers may
 * exceed 16 bits. SmallNetwork describes one network, netwriter turns it into bytes of either
 * width, and BuiltNetwork, NodeImportance and GazetteerCTree read them back. BuiltNetwork
 * recognises the width from the files, while the other two are told it by their caller. The last
 * part spoils one property of good wide files at a time and expects the matching status.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/node_importance.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/gazetteer_writer.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using netwriter::NetworkDescription;

// Records start after a header of 256 bytes, and record 0 comes first. Record i of a wide node
// file is therefore at 256 + 12 * i, and that of a wide link file at 256 + 16 * i.
constexpr std::size_t kRecordsOffset = 256;

// Overwrites four bytes in place, lowest byte first: 0x10001 becomes 01 00 01 00. The string must
// already reach past offset + 3, as the index is not checked.
void Put32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

//   1 <=road 5=> 2 <=road 9=> 3, one way 3 --road 4--> 1, and a ban at 2
// (from 1 over road 5 towards 3 over road 9) whose road leaving has bit 15 set
// in a wide ban's flags word, where loading must not touch it.
NetworkDescription SmallNetwork(NetworkWidth width) {
    NetworkDescription network;
    network.width = width;
    for (int i = 0; i < 3; ++i) network.AddNode();
    network.nodes[1].reserved1 = 4321;
    network.AddTwoWay(1, 2, 10, 10, 5);
    network.AddTwoWay(2, 3, 20, 20, 0x9000);
    network.links.push_back({3, 1, 7, 7, 0, 4, 0, 0});
    network.bannedTurns.push_back({2, 1, 3, 5, 0x9000});
    // Each inner list is one class of importance: node 2 is in the first, none in the second, node
    // 3 in the third. The running count at class 3 is therefore 2.
    network.importantNodes = {{2}, {}, {3}};
    network.AddPlace("Alpha", "Reg", 1);
    network.AddPlace("Beta", "Reg", 3);
    return network;
}

class WideNetworkTest : public ::testing::Test {
protected:
    std::string Nodes() const { return m_dir.File("ROADS.NOD"); }
    std::string Links() const { return m_dir.File("ROADS.LNK"); }

    // Takes the node bytes first, while BuiltNetwork takes the link file first. The files stay in
    // the directory afterwards, so a test can open them again.
    std::int32_t LoadBytes(const std::string& nodes, const std::string& links) {
        netwriter::WriteFileBytes(Nodes(), nodes);
        netwriter::WriteFileBytes(Links(), links);
        // A failed load is reported by the status and not by an exception, so the temporary object
        // can be asked for it directly.
        return BuiltNetwork(Links(), Nodes()).GetStatus();
    }

    test::TempDir m_dir;
};

TEST_F(WideNetworkTest, BothWidthsLoadTheSameRecords) {
    const NetworkDescription narrow = SmallNetwork(NetworkWidth::kNarrow);
    const NetworkDescription wide = SmallNetwork(NetworkWidth::kWide);
    EXPECT_EQ(netwriter::NodeFileBytes(narrow).substr(4, 4), std::string("NOD\x1A"));
    EXPECT_EQ(netwriter::NodeFileBytes(wide).substr(4, 4), "NODW");
    EXPECT_EQ(netwriter::LinkFileBytes(wide).substr(4, 4), "LNKW");
    // Three nodes take five records: record 0, the nodes themselves and one after the last.
    EXPECT_EQ(netwriter::NodeFileBytes(wide).size(), kRecordsOffset + 12 * 5);
    // Seven link records: record 0, two for each of the two-way roads, one for the one-way road
    // and one for the ban.
    EXPECT_EQ(netwriter::LinkFileBytes(wide).size(), kRecordsOffset + 16 * 7);

    ASSERT_EQ(LoadBytes(netwriter::NodeFileBytes(narrow), netwriter::LinkFileBytes(narrow)), BuiltNetwork::kLoaded);
    // This network must hold its records itself, because the next LoadBytes overwrites the files
    // it was loaded from.
    const BuiltNetwork a(Links(), Nodes());
    ASSERT_EQ(LoadBytes(netwriter::NodeFileBytes(wide), netwriter::LinkFileBytes(wide)), BuiltNetwork::kLoaded);
    const BuiltNetwork b(Links(), Nodes());
    EXPECT_EQ(a.Width(), NetworkWidth::kNarrow);
    EXPECT_EQ(b.Width(), NetworkWidth::kWide);
    ASSERT_EQ(a.NodeCount(), b.NodeCount());
    ASSERT_EQ(a.LinkCount(), b.LinkCount());
    // The loop runs one past the last node, because the record there closes the last node's range
    // of links.
    for (std::uint32_t n = 0; n <= a.NodeCount() + 1; ++n) {
        EXPECT_EQ(std::memcmp(&a.Node(n), &b.Node(n), sizeof(NodeRecord)), 0) << "node " << n;
    }
    for (std::uint32_t l = 0; l <= a.LinkCount(); ++l) {
        EXPECT_EQ(std::memcmp(&a.Link(l), &b.Link(l), sizeof(LinkRecord)), 0) << "link " << l;
    }
    // Node 2's ban comes before its links, so it is the first record of its range.
    const LinkRecord& ban = b.Link(b.FirstLink(2));
    ASSERT_TRUE(ban.IsBan());
    EXPECT_EQ(ban.BanFromNode(), 1u);
    EXPECT_EQ(ban.BanToNode(), 3u);
    EXPECT_EQ(ban.BanRoadIn(), 5);
    EXPECT_EQ(ban.BanRoadOut(), 0x9000);
}

TEST_F(WideNetworkTest, ImportanceAndGazetteerFollowTheWidth) {
    for (const NetworkWidth width : {NetworkWidth::kNarrow, NetworkWidth::kWide}) {
        SCOPED_TRACE(width == NetworkWidth::kWide ? "wide" : "narrow");
        const NetworkDescription network = SmallNetwork(width);
        netwriter::WriteNetwork(network, m_dir.File("ROADS.NET"));
        NodeImportance importance(width);
        ASSERT_TRUE(importance.Open(m_dir.File("ROADS.IMP")));
        EXPECT_EQ(importance.ImportantNodes(), (std::vector<std::uint32_t>{2, 3}));
        EXPECT_EQ(importance.CumulativeCount(3), 2u);

        GazetteerCTree gazetteer(m_dir.File("ROADS.GAZ"), m_dir.File("ROADS.GDX"), nullptr, width);
        const Place* beta = gazetteer.FindByNode(3);
        ASSERT_NE(beta, nullptr);
        EXPECT_EQ(beta->name, "Beta");
        int unique = 0;
        const Place* alpha = gazetteer.FindEntry("Alpha", &unique);
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->node, 1u);
    }
}

TEST_F(WideNetworkTest, AWideGazetteerPlaceKeepsANodeBeyond16Bits) {
    netwriter::GazetteerPlace place;
    place.text = netwriter::ComposePlaceText("Far", "Reg");
    place.node = 70000;
    netwriter::WriteGazetteer({place}, m_dir.File("ROADS.GAZ"), m_dir.File("ROADS.GDX"), NetworkWidth::kWide);
    GazetteerCTree gazetteer(m_dir.File("ROADS.GAZ"), m_dir.File("ROADS.GDX"), nullptr, NetworkWidth::kWide);
    ASSERT_NE(gazetteer.FindByNode(70000), nullptr);
    EXPECT_EQ(gazetteer.FindByNode(70000)->node, 70000u);
    // 70000 and 4464 share their low 16 bits; the wide key tells them apart.
    EXPECT_TRUE(gazetteer.FindByNode(4464) == nullptr || gazetteer.FindByNode(4464)->node != 4464u);
    // The narrow form has no room for node 70000 and must refuse it instead of storing 4464.
    EXPECT_THROW(netwriter::GazetteerDataBytes({place}, NetworkWidth::kNarrow), std::invalid_argument);
}

TEST_F(WideNetworkTest, AGazetteerIndexOfTheOtherWidthIsRefused) {
    const std::vector<netwriter::GazetteerPlace> places = SmallNetwork(NetworkWidth::kNarrow).places;
    netwriter::WriteGazetteer(places, m_dir.File("ROADS.GAZ"), m_dir.File("ROADS.GDX"), NetworkWidth::kWide);
    netwriter::WriteGazetteer(places, m_dir.File("N.GAZ"), m_dir.File("N.GDX"), NetworkWidth::kNarrow);
    // In both calls the width agrees with the data file, so it is the index that does not fit.
    EXPECT_THROW(GazetteerCTree(m_dir.File("ROADS.GAZ"), m_dir.File("N.GDX"), nullptr, NetworkWidth::kWide),
                 std::logic_error);
    EXPECT_THROW(GazetteerCTree(m_dir.File("N.GAZ"), m_dir.File("ROADS.GDX"), nullptr, NetworkWidth::kNarrow),
                 std::logic_error);
}

// One way to spoil a pair of good files, with the status it must lead to. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores and must be unique.
struct BadWideCase {
    const char* name;
    std::int32_t status;
    // Changes either string in place. An offset such as kRecordsOffset + 16 * 2 + 4, which is 292,
    // is the node that the ban in link record 2 comes from.
    std::function<void(std::string& nodes, std::string& links)> spoil;
};

class BadWideFilesTest : public WideNetworkTest, public ::testing::WithParamInterface<BadWideCase> {};

// kShortRecords stands for files too short for their counts, kInconsistent for numbers that cannot
// hold, and kWrongFileType for type marks that do not match. Node 0x10001 would pass for node 1 if
// it were cut to 16 bits, and node 4 has a record, the closing one, but is no place a link may
// lead to.
TEST_P(BadWideFilesTest, IsRefusedWithItsStatus) {
    const NetworkDescription wide = SmallNetwork(NetworkWidth::kWide);
    std::string nodes = netwriter::NodeFileBytes(wide);
    std::string links = netwriter::LinkFileBytes(wide);
    GetParam().spoil(nodes, links);
    EXPECT_EQ(LoadBytes(nodes, links), GetParam().status);
}

// Node records are 12 bytes (firstLink at 0), link records 16 (toNode at 0,
// a ban's nodes at 4 and 8); node 2's ban is link record 2.
const BadWideCase kBadWideCases[] = {
    {"TruncatedLinks", BuiltNetwork::kShortRecords, [](std::string&, std::string& l) { l.resize(l.size() - 1); }},
    {"TruncatedNodes", BuiltNetwork::kShortRecords, [](std::string& n, std::string&) { n.resize(n.size() - 12); }},
    {"NodeCountBeyondTheFile", BuiltNetwork::kShortRecords,
     [](std::string& n, std::string&) { Put32(n, 128, 0xFFFFFF00u); }},
    {"LinkCountBeyondTheFile", BuiltNetwork::kShortRecords,
     [](std::string&, std::string& l) { Put32(l, 132, 0x7FFFFFFFu); }},
    {"CountBeyondTheFormat", BuiltNetwork::kInconsistent,
     [](std::string& n, std::string&) { Put32(n, 128, 0xFFFFFFFFu); }},
    {"LinkToNodeNPlusOne", BuiltNetwork::kInconsistent,
     [](std::string&, std::string& l) { Put32(l, kRecordsOffset + 16 * 1, 4); }},
    {"LinkToANodeBeyond16Bits", BuiltNetwork::kInconsistent,
     [](std::string&, std::string& l) { Put32(l, kRecordsOffset + 16 * 1, 0x10001); }},
    {"BanFromANodeAboveN", BuiltNetwork::kInconsistent,
     [](std::string&, std::string& l) { Put32(l, kRecordsOffset + 16 * 2 + 4, 0x10001); }},
    {"BanTowardsANodeAboveN", BuiltNetwork::kInconsistent,
     [](std::string&, std::string& l) { Put32(l, kRecordsOffset + 16 * 2 + 8, 4); }},
    {"LinkRangeBeyondTheLinks", BuiltNetwork::kInconsistent,
     [](std::string& n, std::string&) { Put32(n, kRecordsOffset + 12 * 4, 0x10000); }},
    {"NarrowNodesWideLinks", BuiltNetwork::kWrongFileType,
     [](std::string& n, std::string&) { n = netwriter::NodeFileBytes(SmallNetwork(NetworkWidth::kNarrow)); }},
    {"WideNodesNarrowLinks", BuiltNetwork::kWrongFileType,
     [](std::string&, std::string& l) { l = netwriter::LinkFileBytes(SmallNetwork(NetworkWidth::kNarrow)); }},
    {"WideLinkFileAsNodeFile", BuiltNetwork::kWrongFileType, [](std::string& n, std::string& l) { n = l; }},
};

// Without the name function the cases would be numbered, and a failure would not tell which
// property was spoiled.
INSTANTIATE_TEST_SUITE_P(Cases, BadWideFilesTest, ::testing::ValuesIn(kBadWideCases),
                         [](const ::testing::TestParamInfo<BadWideCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tarvo
