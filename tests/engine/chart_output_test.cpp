// What becomes of the binary chart file: kept, left, or turned into
// comma-separated tables, and every failure on the way.

#include "tarvo/engine/chart_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/binary_file.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/chart_printer.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/tree_build.h"
#include "tests/routing/chart_fixture.h"
#include "tests/routing/test_network.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using test::PlaceAt;
using xRouteingEngine = RouteingEngine::xRouteingEngine;
using xRouteingEngineStr = RouteingEngine::xRouteingEngineStr;

// Reads in binary mode, so line ends and zero bytes are compared exactly as they lie in the file.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ChartOutputTest : public ::testing::Test {
protected:
    // The tree is built on the network, so m_net has to be declared before m_tree. Only rows are
    // given; with no columns set, the rows serve as the columns too and the chart is square.
    ChartOutputTest() : m_net(test::ChartNetwork()), m_tree(m_net.Network(), RouteOptions{}) {
        m_chart.rows = {PlaceAt(1, "Alpha"), PlaceAt(3, "Gamma")};
        m_chart.useMiles = 0;
    }

    /// The steps of a chart as the engine takes them, on a network measured
    /// in kilometres.
    bool MakeChart(const std::string& outputName) {
        // The constructor already creates the binary file, WriteBinary fills it, and Deliver then
        // keeps it or turns it into tables. A false from WriteBinary ends the chart, as there is
        // nothing to deliver.
        ChartOutput output(outputName);
        if (!output.WriteBinary(m_tree, m_chart)) return false;
        return output.Deliver(m_chart, 0);
    }

    std::string File(const std::string& name) const { return m_dir.File(name); }

    test::TempDir m_dir;
    test::TestNetwork m_net;
    TreeBuild m_tree;
    MileageChart m_chart;
};

// Alpha and Gamma are 4.0 km and 4 minutes apart. The first line begins with a comma for the empty
// corner, and a space stands before the first cell of a row but not before later ones.
constexpr char kDistanceTable[] =
    ",\"Alpha, Shire\",\"Gamma, Shire\"\n"
    "\"Alpha, Shire\", 0.0,4.0\n"
    "\"Gamma, Shire\", 4.0,0.0\n";
// Times are printed as hours and two-digit minutes.
constexpr char kTimeTable[] =
    ",\"Alpha, Shire\",\"Gamma, Shire\"\n"
    "\"Alpha, Shire\", 0:00,0:04\n"
    "\"Gamma, Shire\", 0:04,0:00\n";

TEST_F(ChartOutputTest, BinaryNameFollowsTheOutputName) {
    struct Case {
        const char* output;
        const char* binary;
    };
    // The extension becomes .bin when it is written in small letters, and .BIN when it is in
    // capitals, mixed or absent. Only the last dot counts, so chart.v2.csv keeps its .v2.
    const Case cases[] = {
        {"chart.csv", "chart.bin"}, {"chart.CSV", "chart.BIN"},       {"chart.Csv", "chart.BIN"},
        {"chart", "chart.BIN"},     {"chart.v2.csv", "chart.v2.bin"}, {"chart.bin", "chart.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const ChartOutput output(File(c.output));
        EXPECT_EQ(output.BinaryName(), File(c.binary));
        // The file exists as soon as the object is constructed, before anything is written to it.
        EXPECT_TRUE(fs::exists(File(c.binary)));
    }
    // A dot in a directory name is no extension.
    fs::create_directory(File("set.csv"));
    // Cutting the whole path at its last dot would give set.bin, outside the directory.
    const ChartOutput output(File("set.csv/chart"));
    EXPECT_EQ(output.BinaryName(), File("set.csv/chart.BIN"));
}

TEST_F(ChartOutputTest, BinExtensionKeepsTheBinaryFile) {
    EXPECT_TRUE(MakeChart(File("chart.BIN")));
    const std::string bytes = FileText(File("chart.BIN"));
    // A header of two 4-byte counts, two column labels of 42 bytes, then two rows, each with a
    // 42-byte label and two 8-byte cells: 8 + 84 + 116 = 208 bytes.
    EXPECT_EQ(bytes.size(), 8u + 2 * 42 + 2 * (42 + 2 * 8));
    EXPECT_EQ(fs::directory_iterator(m_dir.Path())->path(), File("chart.BIN"));
}

// This extension is recognised, so there is no exception, only a false return. The binary data
// stays under its .bin name.
TEST_F(ChartOutputTest, DifExtensionLeavesTheBinaryFileAndFails) {
    EXPECT_FALSE(MakeChart(File("chart.dif")));
    EXPECT_TRUE(fs::exists(File("chart.bin")));
    EXPECT_FALSE(fs::exists(File("chart.dif")));
}

// Each letter adds one table to the same file, in the order given. D and T work in either case, a
// repeated letter repeats its table, and unknown letters are skipped: xTq gives a single time
// table.
TEST_F(ChartOutputTest, CsvTablesFollowTheLettersInOrder) {
    struct Case {
        const char* letters;
        std::string text;
    };
    const Case cases[] = {
        {"dt", std::string(kDistanceTable) + kTimeTable},
        {"TD", std::string(kTimeTable) + kDistanceTable},
        {"xTq", kTimeTable},
        {"tt", std::string(kTimeTable) + kTimeTable},
        {"x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        // Whatever the output file held before is replaced.
        WriteText(File("chart.csv"), "old contents\n");
        m_chart.RequireColumn = c.letters;
        EXPECT_TRUE(MakeChart(File("chart.csv")));
        // When no letter is known, a missing output file and an empty one are both accepted.
        EXPECT_EQ(fs::exists(File("chart.csv")) ? FileText(File("chart.csv")) : "", c.text);
        // Once the tables are written the binary file has served its purpose and is deleted.
        EXPECT_FALSE(fs::exists(File("chart.bin")));
    }
}

TEST_F(ChartOutputTest, CostTableUsesTheChartsRates) {
    // 4.0 km and 4 minutes: 100 + 4.0 x 50 + 4/60 x 600 = 340 hundredths.
    m_chart.fixedCost = 100;
    m_chart.costPerDistance = 50;
    m_chart.costPerHour = 600;
    // Separate rows and columns give a table of one cell instead of the square one.
    m_chart.rows = {PlaceAt(1, "Alpha")};
    m_chart.columns = {PlaceAt(3, "Gamma")};
    m_chart.RequireColumn = "c";
    ASSERT_TRUE(MakeChart(File("cost.csv")));
    EXPECT_EQ(FileText(File("cost.csv")), ",\"Gamma, Shire\"\n\"Alpha, Shire\", 3.40\n");
}

TEST_F(ChartOutputTest, NoRequireColumnThrowsAndAsksForTime) {
    // An old output file is put there to show that it is removed even though no table follows.
    WriteText(File("chart.csv"), "old contents\n");
    m_chart.RequireColumn.clear();
    try {
        MakeChart(File("chart.csv"));
        FAIL() << "no exception";
    } catch (const xRouteingEngineStr&) {
        FAIL() << "a detail was given";
    } catch (const xRouteingEngine& e) {
        EXPECT_STREQ(e.what(), "No RequireColumn has been specified in the MileageChart object");
    }
    // The failed call has changed the caller's chart, and this is what makes the second attempt
    // below succeed.
    EXPECT_EQ(m_chart.RequireColumn, "T");
    EXPECT_FALSE(fs::exists(File("chart.csv")));
    // The exception came after the binary file was written; it stays.
    EXPECT_TRUE(fs::exists(File("chart.bin")));

    // Asked again, the chart now gives its time table.
    EXPECT_TRUE(MakeChart(File("chart.csv")));
    EXPECT_EQ(FileText(File("chart.csv")), kTimeTable);
}

TEST_F(ChartOutputTest, FailuresThrowTheirTextWithTheNameConcerned) {
    struct Case {
        const char* name;
        std::string output;
        std::string text;
        std::string detail;
    };
    // The inner directory keeps folder.csv from being empty. An empty directory could be deleted
    // like an old output file, and the open would then succeed.
    fs::create_directories(File("folder.csv/inside"));
    // The detail is the extension in capitals when that is at fault, and otherwise the output
    // name, even where it is the binary file that cannot be made.
    const Case cases[] = {
        {"unrecognised extension", File("chart.txt"), "Unrecognised output filename extension", ".TXT"},
        {"no extension", File("chart"), "Unrecognised output filename extension", ""},
        {"binary file cannot be made", File("missing/chart.csv"), "Unable to create binary output file",
         File("missing/chart.csv")},
        {"output cannot be opened", File("folder.csv"), "Failed to open CSV output file", File("folder.csv")},
    };
    // A valid letter, so that no case stops at the missing column request instead.
    m_chart.RequireColumn = "D";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MakeChart(c.output);
            FAIL() << "no exception";
        } catch (const xRouteingEngineStr& e) {
            EXPECT_EQ(e.what(), c.text);
            EXPECT_EQ(e.Detail(), c.detail);
        }
    }
    // The extension is judged only after the binary file is written, so the chart without an
    // extension leaves its file behind.
    EXPECT_TRUE(fs::exists(File("chart.BIN")));
}

TEST_F(ChartOutputTest, BinaryFileGoneBeforeTheTables) {
    m_chart.RequireColumn = "D";
    // The steps are called one by one here, not through MakeChart, to remove the file between
    // them.
    ChartOutput output(File("chart.csv"));
    ASSERT_TRUE(output.WriteBinary(m_tree, m_chart));
    fs::remove(File("chart.bin"));
    try {
        output.Deliver(m_chart, 0);
        FAIL() << "no exception";
    } catch (const xRouteingEngineStr& e) {
        EXPECT_STREQ(e.what(), "Failed to open binary chart data");
        // The detail names the binary file, since that is the one that failed, and not the output
        // asked for.
        EXPECT_EQ(e.Detail(), File("chart.bin"));
    }
}

TEST_F(ChartOutputTest, BinaryFileCutShortIsRefused) {
    m_chart.RequireColumn = "D";
    ChartOutput output(File("chart.csv"));
    ASSERT_TRUE(output.WriteBinary(m_tree, m_chart));
    // One byte less is enough: the data must be complete before it is turned into tables.
    fs::resize_file(File("chart.bin"), fs::file_size(File("chart.bin")) - 1);
    try {
        output.Deliver(m_chart, 0);
        FAIL() << "no exception";
    } catch (const xRouteingEngineStr& e) {
        EXPECT_STREQ(e.what(), "Binary chart data is incomplete");
        EXPECT_EQ(e.Detail(), File("chart.bin"));
    }
}

TEST_F(ChartOutputTest, FailedChartDeletesTheBinaryFile) {
    // The place at node 70000 makes WriteBinary return false. The file made by the constructor
    // must then go too, and no output file may appear, which leaves the directory empty.
    m_chart.rows.push_back(PlaceAt(70000));
    m_chart.RequireColumn = "D";
    EXPECT_FALSE(MakeChart(File("chart.csv")));
    EXPECT_TRUE(fs::is_empty(m_dir.Path()));
}

TEST_F(ChartOutputTest, LabelsAreCutAndQuotesDoubled) {
    m_chart.rows = {PlaceAt(1, "The \"Old\" " + std::string(40, 'x'))};
    m_chart.RequireColumn = "T";
    ASSERT_TRUE(MakeChart(File("chart.csv")));
    // A label holds 41 characters. The name starts with 10, counting its quotes and spaces, so 31
    // of the 40 letters fit and the region is lost. Quotes are doubled after the cut, so the
    // printed label is longer than 41.
    const std::string label = "\"The \"\"Old\"\" " + std::string(31, 'x') + "\"";
    EXPECT_EQ(FileText(File("chart.csv")), "," + label + "\n" + label + ", 0:00\n");
}

/// Prints a binary chart given as bytes with the time formatter.
bool PrintBytes(const test::TempDir& dir, const std::string& bytes, std::string& text) {
    netwriter::WriteFileBytes(dir.File("given.bin"), bytes);
    BinaryFile binary(dir.File("given.bin"));
    // Kept as a named object because the printer is given it and uses it during Print.
    const TimeFormatter formatter;
    std::ostringstream out;
    const bool printed = ChartPrinter(formatter).Print(binary, out);
    // Handed over whether or not printing succeeded, so the return value has to be checked before
    // the text is relied on.
    text = out.str();
    return printed;
}

std::string Little32(std::uint32_t value) {
    std::string bytes;
    // Lowest byte first, whatever the byte order of the machine: 1234 is 0x4D2 and becomes D2 04
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

TEST(ChartPrinterTest, ReadsTheFileItIsGiven) {
    const test::TempDir dir;
    std::string label(42, '\0');
    label.replace(0, 1, "A");
    std::string text;
    // One row and two columns: two column labels, one row label, then two cells of two numbers.
    // The time is the second number, in tenths of a minute and rounded: 1234 is 123.4 minutes,
    // printed 2:03, and 599 is 59.9, printed 1:00.
    ASSERT_TRUE(PrintBytes(
        dir,
        Little32(1) + Little32(2) + label + label + label + Little32(5) + Little32(1234) + Little32(0) + Little32(599),
        text));
    EXPECT_EQ(text, ",\"A\",\"A\"\n\"A\", 2:03,1:00\n");

    // A label record without its closing zero is read as 41 characters.
    std::string text41;
    // No rows and one column, so only the heading line is printed.
    ASSERT_TRUE(PrintBytes(dir, Little32(0) + Little32(1) + std::string(42, 'z'), text41));
    EXPECT_EQ(text41, ",\"" + std::string(41, 'z') + "\"\n");
}

TEST(ChartPrinterTest, RefusesCountsTheFileCannotHold) {
    const test::TempDir dir;
    const std::string label(42, '\0');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The size needed is 8 + 42 per column + (42 + 8 per column) for each row. Worked out in 32
    // bits, both absurd counts would wrap to 0 and seem to fit: 8 - 42 + 42 - 8 for the columns, 8
    // + 42 - 50 for the rows. The last case needs 100 bytes and has 99.
    const Case cases[] = {
        {"empty", ""},
        {"half a header", Little32(1)},
        {"absurd column count", Little32(1) + Little32(0xFFFFFFFF) + label},
        {"absurd row count", Little32(0xFFFFFFFF) + Little32(1) + label + label + std::string(8, '\0')},
        {"a cell short", Little32(1) + Little32(1) + label + label + std::string(7, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        EXPECT_FALSE(PrintBytes(dir, c.bytes, text));
    }
}

}  // namespace
}  // namespace tarvo
