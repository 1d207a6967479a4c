// The chart on the tree: cells, the binary chart file and the options it is
// calculated under.

#include "tarvo/routing/mileage_chart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvo/network/output_file.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/chart_fixture.h"
#include "tests/routing/test_network.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

using test::OffNetworkPlace;
using test::PlaceAt;

/// The bytes WriteChart puts in a file.
std::string WrittenChart(TreeBuild& tree, const MileageChart& chart, bool* written = nullptr) {
    // The directory is declared before both streams, so it is destroyed after them, once neither
    // is using a file in it.
    const test::TempDir dir;
    OutputFile file(dir.File("chart.bin"));
    if (!file.IsOpen()) throw std::runtime_error("no temporary file");
    const bool ok = tree.WriteChart(chart, file);
    if (written != nullptr) *written = ok;
    // Closed before the read below, so that everything written is in the file when it is opened
    // again.
    file.Close();
    std::ifstream in(dir.File("chart.bin"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Four bytes, least significant first, whatever the byte order of the machine: 300 becomes 2C 01
// 00 00.
std::string Little32(std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// A label record has a fixed 42 bytes: at most 41 characters of text, then zeros. The cut at 41
// leaves room for at least one closing zero, even after a long name.
std::string Label(const std::string& text) {
    std::string record = text.substr(0, 41);
    record.resize(42, '\0');
    return record;
}

// A cell takes eight bytes, the distance before the time. The offsets in the tests below count on
// that.
std::string Cell(std::uint32_t distance, std::uint32_t time) { return Little32(distance) + Little32(time); }

class MileageChartTest : public ::testing::Test {
protected:
    // The tree is built on the network held by m_net, so m_net has to stay declared ahead of
    // m_tree: members are initialised in the order of declaration and destroyed in reverse.
    MileageChartTest() : m_net(test::ChartNetwork()), m_tree(m_net.Network(), RouteOptions{}) {}

    test::TestNetwork m_net;
    TreeBuild m_tree;
};

TEST_F(MileageChartTest, CellsAddUpThePathAndTheAccessLegs) {
    const Place farm = OffNetworkPlace(1, 3, 4, "Farm");
    const Place mill = OffNetworkPlace(1, 7, 9, "Mill");
    const Place lodge = OffNetworkPlace(4, 2, 2, "Lodge");
    struct Case {
        const char* name;
        Place row;
        Place column;
        std::uint32_t distance;
        std::uint32_t time;
    };
    // The quickest path from 1 to 3 is 40 long and takes 35. An off-network end adds its own leg,
    // so the farm's row gives 40 + 3 and 35 + 4, and the mill's column 40 + 7 and 35 + 9. Farm to
    // mill has no path between them, only the two legs: 3 + 7 and 4 + 9. Where there is no way the
    // cell stays (0, 0), and the legs are left out.
    const Case cases[] = {
        {"along the quickest path", PlaceAt(1), PlaceAt(3), 40, 35},
        {"back again", PlaceAt(3), PlaceAt(1), 40, 35},
        {"unreachable", PlaceAt(1), PlaceAt(4), 0, 0},
        {"unreachable, with access legs", farm, lodge, 0, 0},
        {"the same place", PlaceAt(2), PlaceAt(2), 0, 0},
        {"the same off-network place", farm, farm, 0, 0},
        {"an off-network row place", farm, PlaceAt(3), 43, 39},
        {"an off-network column place", PlaceAt(3), mill, 47, 44},
        {"two places on one node, one off the network", PlaceAt(1), farm, 3, 4},
        {"two off-network places on one node", farm, mill, 10, 13},
        {"two on-network places on one node", PlaceAt(1), PlaceAt(1, "Other"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ChartCell reads the tree that was built last, so the tree has to start at the row's node
        // before the cell is asked for.
        ASSERT_TRUE(m_tree.Build(c.row.node));
        const ChartCell cell = m_tree.ChartCell(c.row, c.column);
        EXPECT_EQ(cell.distance, c.distance);
        EXPECT_EQ(cell.time, c.time);
    }
}

TEST_F(MileageChartTest, BinaryFileLayout) {
    MileageChart chart;
    chart.rows = {PlaceAt(1, "Alpha"), OffNetworkPlace(3, 5, 6, "Gamma")};
    chart.columns = {PlaceAt(3, "Gamma"), PlaceAt(4, "Delta"), PlaceAt(2, "Beta")};

    // The file starts with the row count and the column count. The column labels follow, then each
    // row as its label and its cells in column order.
    std::string expected = Little32(2) + Little32(3);
    expected += Label("Gamma, Shire") + Label("Delta, Shire") + Label("Beta, Shire");
    expected += Label("Alpha, Shire") + Cell(40, 35) + Cell(0, 0) + Cell(10, 20);
    // The row and the first column share node and name, but only the row's place is off the
    // network. They count as two places, so the cell holds the access leg (5, 6) and not zeros.
    // The last cell is the way from 3 to 2 plus that leg: 30 + 5 and 15 + 6.
    expected += Label("Gamma, Shire") + Cell(5, 6) + Cell(0, 0) + Cell(35, 21);
    bool written = false;
    EXPECT_EQ(WrittenChart(m_tree, chart, &written), expected);
    EXPECT_TRUE(written);
}

TEST_F(MileageChartTest, NoColumnsMakeASquareChart) {
    MileageChart chart;
    chart.rows = {PlaceAt(1, "Alpha"), PlaceAt(2, "Beta"), PlaceAt(3, "Gamma")};

    // Without columns the rows serve as columns too, so the count and the labels appear twice.
    std::string expected = Little32(3) + Little32(3);
    expected += Label("Alpha, Shire") + Label("Beta, Shire") + Label("Gamma, Shire");
    expected += Label("Alpha, Shire") + Cell(0, 0) + Cell(10, 20) + Cell(40, 35);
    expected += Label("Beta, Shire") + Cell(10, 20) + Cell(0, 0) + Cell(30, 15);
    expected += Label("Gamma, Shire") + Cell(40, 35) + Cell(30, 15) + Cell(0, 0);
    EXPECT_EQ(WrittenChart(m_tree, chart), expected);
}

// A place to itself is (0, 0) even off the network; to other places its
// access leg counts.
TEST_F(MileageChartTest, OffNetworkDiagonalCells) {
    MileageChart chart;
    chart.rows = {OffNetworkPlace(1, 3, 4, "Farm"), PlaceAt(2, "Beta")};

    std::string expected = Little32(2) + Little32(2);
    expected += Label("Farm, Shire") + Label("Beta, Shire");
    // The way from 1 to 2 is 10 long and takes 20; the farm's leg of 3 and 4 makes it 13 and 24.
    expected += Label("Farm, Shire") + Cell(0, 0) + Cell(13, 24);
    expected += Label("Beta, Shire") + Cell(13, 24) + Cell(0, 0);
    EXPECT_EQ(WrittenChart(m_tree, chart), expected);

    // A copy of the place as a column is the same place.
    chart.columns = {chart.rows[0]};
    // The first cell lies behind the two counts (8 bytes), one column label and the row's own
    // label (42 each).
    EXPECT_EQ(WrittenChart(m_tree, chart).substr(8 + 42 + 42, 8), Cell(0, 0));
}

TEST_F(MileageChartTest, LabelsAreCutTo41Characters) {
    MileageChart chart;
    // 39 + 2 + 5 = 46 characters.
    chart.rows = {PlaceAt(1, std::string(39, 'N'))};
    const std::string bytes = WrittenChart(m_tree, chart);
    ASSERT_EQ(bytes.size(), 8u + 42 + 42 + 8);
    // The 39 letters and the comma with its space fill all 41 characters, so nothing of the
    // region's name is left and the last byte is the closing zero.
    const std::string label = std::string(39, 'N') + ", ";
    EXPECT_EQ(bytes.substr(8, 42), label + '\0');
    EXPECT_EQ(bytes.substr(50, 42), label + '\0');
}

TEST_F(MileageChartTest, EmptyChartIsTwoCounts) {
    const MileageChart chart;
    EXPECT_FALSE(chart.IsValid());
    // A chart that is not valid is still written, as a header of two zero counts.
    EXPECT_EQ(WrittenChart(m_tree, chart), Little32(0) + Little32(0));
}

TEST_F(MileageChartTest, ARowThatCannotStartASearchFailsTheChart) {
    MileageChart chart;
    chart.rows = {PlaceAt(1), PlaceAt(9)};
    // IsValid does not notice that no search can start at node 9; that shows only when its row is
    // written.
    EXPECT_TRUE(chart.IsValid());
    bool written = true;
    const std::string bytes = WrittenChart(m_tree, chart, &written);
    EXPECT_FALSE(written);
    // The first row went out before the second failed.
    EXPECT_EQ(bytes.size(), 8u + 2 * 42 + (42 + 2 * 8));
}

TEST_F(MileageChartTest, CalculatedUnderTheChartsOptions) {
    MileageChart chart;
    chart.rows = {PlaceAt(1, "Alpha")};
    chart.columns = {PlaceAt(3, "Gamma")};
    auto shortest = std::make_unique<RouteOptions>();
    shortest->costMode = 0;
    chart.AttachOptions(std::move(shortest));

    // The shortest way to 3 is the direct road: 35 long and 60 minutes.
    const std::string bytes = WrittenChart(m_tree, chart);
    EXPECT_EQ(bytes.substr(8 + 42 + 42), Cell(35, 60));
    // The addresses are compared, not the values: after the chart is written the tree must be back
    // on its own default options, or later searches would run under the chart's.
    EXPECT_EQ(&m_tree.CurrentOptions(), &m_tree.DefaultOptions());

    // With null the chart has no options of its own, and the tree's defaults apply again, which
    // look for the quickest way.
    chart.AttachOptions(nullptr);
    EXPECT_EQ(WrittenChart(m_tree, chart).substr(8 + 42 + 42), Cell(40, 35));
}

}  // namespace
}  // namespace tarvo
