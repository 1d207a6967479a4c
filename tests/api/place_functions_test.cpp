/*
 * Exercises place lookup by name, the reading of a place through its handle, and the use of found
 * places in a route. An engine keeps one current place: lookups move it and hand back a handle to
 * it, so an earlier handle shows the newest result. That handle belongs to the engine and goes bad
 * when the engine is destroyed. A search that finds nothing returns null quietly, whereas a bad
 * handle or null name is mostly reported on standard error as well.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "tarvo/api/tarvo.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

//   Ashby(1) --A1-- Bexley(2) --A1-- Crome(3)
class PlaceFunctions : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, so a failed open only leaves m_engine null, and
    // the tests that use it check it first.
    PlaceFunctions() {
        tarvo::netwriter::NetworkDescription network;
        for (int i = 0; i < 3; ++i) network.AddNode();
        network.AddTwoWay(1, 2, 10, 12, 1);
        network.AddTwoWay(2, 3, 20, 15, 1);
        network.NameRoad(1, "A1");
        network.AddPlace("Ashby", "Northshire", 1, 100, 200);
        network.AddPlace("Bexley", "Northshire", 2, 150, 210);
        network.AddPlace("Crome", "Southshire", 3, 190, 230);
        tarvo::netwriter::WriteNetwork(network, m_dir.File("ROADS.NET"));
        m_engine = RouteingEngineCreate(m_dir.File("ROADS.NET").c_str());
    }
    // Runs before the members are destroyed, so the engine is closed while the directory of its
    // network files still stands.
    ~PlaceFunctions() override { DestroyObject(m_engine); }

    tarvo::test::TempDir m_dir;
    void* m_engine = nullptr;
};

TEST_F(PlaceFunctions, ReadsTheCurrentPlace) {
    ASSERT_NE(m_engine, nullptr);
    // Starts at a value the lookup would not give, so the check for 1 also shows that the flag was
    // written.
    int unique = -1;
    void* place = GazetteerFindEntry(m_engine, "Bexley", &unique);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(unique, 1);
    char name[32];
    PlaceGetName(place, name, sizeof name);
    EXPECT_STREQ(name, "Bexley");
    char region[32];
    PlaceGetRegion(place, region, sizeof region);
    EXPECT_STREQ(region, "Northshire");
    EXPECT_EQ(PlaceGetEasting(place), 150);
    EXPECT_EQ(PlaceGetNorthing(place), 210);
}

// The length counts the closing zero, so at most length - 1 characters are copied, and the rest of
// the given length is filled with zeros. Length 4 gives B, e, x and a zero; length 12 gives Bexley
// and six zeros.
TEST_F(PlaceFunctions, CopiesAtMostTheBufferLessOne) {
    ASSERT_NE(m_engine, nullptr);
    void* place = GazetteerFindEntry(m_engine, "Bexley", nullptr);
    ASSERT_NE(place, nullptr);
    struct Case {
        int length;
        const char* text;
    };
    // Length 7 is the exact fit for the six letters and the zero. The longest, 12, must stay below
    // the 16 bytes of buffer, because the byte at that index is read too.
    const Case cases[] = {{1, ""}, {2, "B"}, {4, "Bex"}, {7, "Bexley"}, {12, "Bexley"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[16];
        // Filled with a letter that is not in the name, so that written zeros and untouched bytes
        // can be told apart.
        std::memset(buffer, 'x', sizeof buffer);
        PlaceGetName(place, buffer, c.length);
        EXPECT_STREQ(buffer, c.text);
        for (int i = static_cast<int>(std::strlen(c.text)); i < c.length; ++i) EXPECT_EQ(buffer[i], '\0');
        EXPECT_EQ(buffer[c.length], 'x');  // nothing written past the buffer
    }
    // A zero or negative length must write nothing, not even a closing zero. Taken as an unsigned
    // size, -5 would be huge.
    char untouched[4] = "abc";
    PlaceGetName(place, untouched, 0);
    PlaceGetName(place, untouched, -5);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(PlaceFunctions, TwoLookupsShareOneCurrentPlace) {
    ASSERT_NE(m_engine, nullptr);
    void* first = GazetteerFindEntry(m_engine, "Ashby", nullptr);
    void* second = GazetteerFindEntry(m_engine, "Crome", nullptr);
    ASSERT_NE(first, nullptr);
    // Both lookups give the same handle, so reading through first now yields Crome. A caller who
    // needs two places at once must copy out the first before looking up the second.
    EXPECT_EQ(first, second);
    char name[32];
    PlaceGetName(first, name, sizeof name);
    EXPECT_STREQ(name, "Crome");
    // Steps back from Crome, the current place, to Bexley, again seen through the old handle.
    void* previous = GazetteerFindPrev(m_engine);
    ASSERT_EQ(previous, first);
    PlaceGetName(first, name, sizeof name);
    EXPECT_STREQ(name, "Bexley");
    void* exact = GazetteerFindExact(m_engine, "Ashby", 100, 200);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(PlaceGetEasting(exact), 100);
}

TEST_F(PlaceFunctions, RoutesThroughPlacesFoundByName) {
    ASSERT_NE(m_engine, nullptr);
    void* route = RouteCreate();
    // Refused because the route has no start, yet the refusal does no harm: the same section is
    // accepted once a start is set.
    EXPECT_EQ(RouteAddSection(route, GazetteerFindEntry(m_engine, "Crome", nullptr)), 0);  // no start yet
    EXPECT_EQ(RouteSetStart(route, GazetteerFindEntry(m_engine, "Ashby", nullptr)), 1);
    EXPECT_EQ(RouteAddSection(route, GazetteerFindEntry(m_engine, "Crome", nullptr)), 1);
    EXPECT_EQ(RouteingEngineBuild(m_engine, route), 1);
    // The sum of both links, 10 + 20. It also shows that the route keeps its own copy of the
    // start, since the lookup of Crome moved the shared place away from Ashby.
    EXPECT_EQ(RouteGetDistance(route), 30);
    RouteReset(route);
    EXPECT_EQ(RouteGetDistance(route), 0);
    DestroyObject(route);
}

TEST_F(PlaceFunctions, NotFoundIsNullWithoutReport) {
    ASSERT_NE(m_engine, nullptr);
    CaptureStderr();
    // The name exists but lies at 100, 200, so a match needs both name and coordinates.
    EXPECT_EQ(GazetteerFindExact(m_engine, "Ashby", 999, 999), nullptr);
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(PlaceFunctions, BadHandlesAndNamesAreReported) {
    ASSERT_NE(m_engine, nullptr);
    int notAHandle = 0;
    void* stranger = &notAHandle;
    // One capture spans all the calls, so the reports must come in call order. Ten bad calls give
    // eight reports: the easting and northing calls return 0 without one.
    CaptureStderr();
    EXPECT_EQ(GazetteerFindEntry(m_engine, nullptr, nullptr), nullptr);
    EXPECT_EQ(GazetteerFindExact(m_engine, nullptr, 1, 1), nullptr);
    EXPECT_EQ(GazetteerFindEntry(stranger, "Ashby", nullptr), nullptr);
    EXPECT_EQ(GazetteerFindNext(nullptr), nullptr);
    EXPECT_EQ(GazetteerFindPrev(stranger), nullptr);
    char buffer[8] = "abc";
    PlaceGetName(stranger, buffer, sizeof buffer);
    PlaceGetRegion(nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(PlaceGetEasting(stranger), 0);
    EXPECT_EQ(PlaceGetNorthing(nullptr), 0);
    void* route = RouteCreate();
    // The engine is a live handle but not a place, so the kind of object is checked as well.
    EXPECT_EQ(RouteSetStart(route, m_engine), 0);
    DestroyObject(route);
    EXPECT_EQ(GetCapturedStderr(),
              "Tarvo.DLL: Caught Exception in GazetteerFindEntry()\n"
              "Tarvo.DLL: Caught Exception in GazetteerFindExact()\n"
              "Tarvo.DLL: Caught Exception in GazetteerFindEntry()\n"
              "Tarvo.DLL: Caught Exception in GazetteerFindNext()\n"
              "Tarvo.DLL: Caught Exception in GazetteerFindPrev()\n"
              "Tarvo.DLL: Caught Exception in PlaceGetName()\n"
              "Tarvo.DLL: Caught Exception in PlaceGetRegion()\n"
              "Tarvo.DLL: Caught Exception in RouteSetStart()\n");
}

TEST_F(PlaceFunctions, APlaceDiesWithItsEngine) {
    // Uses an engine of its own, so that destroying it leaves the fixture's engine for the
    // destructor.
    void* engine = RouteingEngineCreate(m_dir.File("ROADS.NET").c_str());
    void* place = GazetteerFindEntry(engine, "Ashby", nullptr);
    ASSERT_NE(place, nullptr);
    DestroyObject(engine);
    CaptureStderr();
    char buffer[8];
    PlaceGetName(place, buffer, sizeof buffer);
    EXPECT_EQ(PlaceGetEasting(place), 0);
    // The place went with its engine, so destroying it is reported like any other bad handle.
    DestroyObject(place);
    EXPECT_EQ(GetCapturedStderr(),
              "Tarvo.DLL: Caught Exception in PlaceGetName()\n"
              "Tarvo.DLL: Caught Exception in DestroyObject()\n");
}

}  // namespace
