/*
 * Exercises the C functions that create, check and destroy a routeing engine, and how each kind of
 * failure reaches the caller. The fixture writes a three-node network into a temporary directory
 * and makes that directory current, so an engine opens it by bare name. A network that will not
 * open gives a null engine and a line on standard output, while a null name or a bad handle gives
 * a report on standard error. The last test builds its own much larger network and opens it by
 * path.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/counted_allocation.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

//   1 --A1-- 2 --A1-- 3
tarvo::netwriter::NetworkDescription Line() {
    // Nodes are numbered from 1 in the order added. The links carry distance 10 and time 12, then
    // 20 and 15, and their last argument is the road number that NameRoad names.
    tarvo::netwriter::NetworkDescription network;
    for (int i = 0; i < 3; ++i) network.AddNode();
    network.AddTwoWay(1, 2, 10, 12, 1);
    network.AddTwoWay(2, 3, 20, 15, 1);
    network.NameRoad(1, "A1");
    return network;
}

class EngineFunctions : public ::testing::Test {
protected:
    // Runs before each test, so a test may delete or add network files without disturbing the
    // next.
    EngineFunctions() : m_inDir(m_dir.Path()), m_noNetpath("NETPATH", nullptr) {
        tarvo::netwriter::WriteNetwork(Line(), m_dir.File("ROADS.NET"));
    }

    /// Creates an engine, returning it with what went to stdout and stderr.
    void* Create(const char* name, std::string& out, std::string& err) {
        // The test framework allows one capture per stream at a time, so both are ended here
        // before returning. Nothing between may leave early, or the next capture would abort the
        // run.
        CaptureStdout();
        CaptureStderr();
        void* engine = RouteingEngineCreate(name);
        out = GetCapturedStdout();
        err = GetCapturedStderr();
        return engine;
    }

    // Members are built in this order and destroyed in reverse: m_inDir needs the path of m_dir,
    // and must be gone before the directory is.
    tarvo::test::TempDir m_dir;
    tarvo::test::ScopedCurrentDirectory m_inDir;
    tarvo::test::ScopedEnvironment m_noNetpath;
};

TEST_F(EngineFunctions, CreatesChecksAndDestroysAnEngine) {
    std::string out, err;
    void* engine = Create("ROADS", out, err);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(RouteingEngineIsOkay(engine), 1);
    DestroyObject(engine);
}

TEST_F(EngineFunctions, WritesWhyANetworkDoesNotOpen) {
    // Each network is spoilt in one way: a definition file of one short line, a missing node file,
    // and a text format of 2.
    std::ofstream(m_dir.File("FORMAT.NET")) << "1 0 0\n";
    tarvo::netwriter::WriteNetwork(Line(), m_dir.File("NONODES.NET"));
    fs::remove(m_dir.File("NONODES.NOD"));
    auto formatTwo = Line();
    formatTwo.textFormat = 2;
    tarvo::netwriter::WriteNetwork(formatTwo, m_dir.File("TEXT2.NET"));
    tarvo::netwriter::WriteTextFiles(formatTwo, {{}, {{0, "Turn"}}, false}, m_dir.File("TEXT2.NET"));
    struct Case {
        const char* name;
        std::string out;
    };
    // Texts are compared whole, so spacing counts. The FORMAT message carries the path from m_dir
    // although the call gives only the bare name.
    const Case cases[] = {
        {"nosuch", "Unable to open routeing network nosuch\n"},
        {"", "Empty network filename specified\n"},
        {"FORMAT", "Unable to open network definition file" + m_dir.File("FORMAT.NET") + "\n"},
        {"NONODES", "Could not create BuiltNetwork \n"},
        {"TEXT2", "Invalid text format specified in .NET file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out, err;
        EXPECT_EQ(Create(c.name, out, err), nullptr);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, "");
    }
}

// A null name ends in the catch-all report on standard error, unlike the names above that fail to
// open.
TEST_F(EngineFunctions, NullNameIsReportedNotWritten) {
    std::string out, err;
    EXPECT_EQ(Create(nullptr, out, err), nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Tarvo.DLL: Caught Exception in RouteingEngineCreate()\n");
}

// Every allocation of a create fails in turn: each failure is either
// survived (an engine comes back) or told as one line on standard output,
// never as the catch-all report.
TEST_F(EngineFunctions, RunningOutOfMemoryIsToldOnStandardOutput) {
    // Counts the allocations of a create and a destroy together, so the loop's upper bound covers
    // at least those of the create.
    const std::size_t before = tarvo::test::AllocationCount();
    DestroyObject(RouteingEngineCreate("ROADS"));
    const std::size_t allocations = tarvo::test::AllocationCount() - before;
    ASSERT_GT(allocations, 0u);
    for (std::size_t n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(n);
        CaptureStdout();
        CaptureStderr();
        // Armed only after the captures have started and disarmed before their text is fetched,
        // since both allocate and would otherwise take the failure meant for the create.
        tarvo::test::FailAllocation(n);
        void* engine = RouteingEngineCreate("ROADS");
        tarvo::test::FailAllocation(0);
        const std::string out = GetCapturedStdout();
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(err, "");
        if (engine != nullptr) {
            DestroyObject(engine);
            continue;
        }
        // Must come before the next check: for an empty string size() - 1 wraps round to npos,
        // which is also what find returns, so silence would pass as one line.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    }
}

TEST_F(EngineFunctions, BadEngineHandlesAreReported) {
    std::string out, err;
    void* engine = Create("ROADS", out, err);
    ASSERT_NE(engine, nullptr);
    DestroyObject(engine);
    // Three kinds of bad handle: null, an engine already destroyed, and the address of something
    // that never was one. A second destroy must be reported, not carried out.
    int notAHandle = 0;
    for (void* handle : {static_cast<void*>(nullptr), engine, static_cast<void*>(&notAHandle)}) {
        CaptureStderr();
        EXPECT_EQ(RouteingEngineIsOkay(handle), 0);
        EXPECT_EQ(GetCapturedStderr(), "Tarvo.DLL: Caught Exception in RouteingEngineIsOkay()\n");
        CaptureStderr();
        DestroyObject(handle);
        EXPECT_EQ(GetCapturedStderr(), "Tarvo.DLL: Caught Exception in DestroyObject()\n");
    }
}

}  // namespace

namespace tarvo {
namespace {

// A wide network of 300 x 300 junctions (more than the narrow files number)
// opens through the C interface and finds a place on a node beyond 16 bits.
TEST(WideNetworkEngineTest, OpensAndFindsPlacesBeyond16Bits) {
    test::TempDir dir;
    netwriter::NetworkDescription network;
    network.width = NetworkWidth::kWide;
    constexpr std::uint32_t kSide = 300;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i) network.AddNode();
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x + 1 < kSide; ++x) {
            // Links along row y, on roads 1 to 300. With y = 2 and x = 5 it joins nodes 606 and
            // 607 on road 3.
            network.AddTwoWay(y * kSide + x + 1, y * kSide + x + 2, 10, 10, static_cast<std::uint16_t>(y + 1));
            // Here x and y swap roles, x being the row and y the column, on roads 1000 to 1299.
            // With y = 2 and x = 5 it joins nodes 1503 and 1803 on road 1002.
            network.AddTwoWay(x * kSide + y + 1, (x + 1) * kSide + y + 1, 10, 10, static_cast<std::uint16_t>(1000 + y));
        }
    }
    // The last node is 90000. Cut to 16 bits it would become 24464, which is also a node of this
    // network.
    network.AddPlace("Farend", "Reg", kSide * kSide);
    network.AddPlace("Nearend", "Reg", 1);
    const std::string path = dir.File("WIDE.NET");
    netwriter::WriteNetwork(network, path);
    void* engine = RouteingEngineCreate(path.c_str());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(RouteingEngineIsOkay(engine), 1);
    int unique = 0;
    void* place = GazetteerFindEntry(engine, "Farend", &unique);
    ASSERT_NE(place, nullptr);
    char name[64] = {};
    PlaceGetName(place, name, sizeof name);
    EXPECT_STREQ(name, "Farend");
    DestroyObject(engine);
}

}  // namespace
}  // namespace tarvo
