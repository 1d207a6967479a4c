/*
 * Checks how a gazetteer opens its data and index files, what it refuses, and how its lookups
 * behave when the files or the index manager fail it. Most tests write a small set of places to a
 * temporary folder, spoil some bytes where needed, then open a GazetteerCTree and query it.
 * Gazetteers opened through OpenIn share one KeyedIndexManager and compete for its file numbers,
 * while those from GazetteerFiles::Open do not. Records are read from the data file again at each
 * lookup, but NearestNode works on places read at open, and several expectations rest on that
 * difference.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/gazetteer/gazetteer_errors.h"
#include "tarvo/gazetteer/keyed_index_format.h"
#include "tarvo/gazetteer/keyed_index_manager.h"
#include "tarvo/network/node_importance.h"
#include "tests/gazetteer/gazetteer_fixture.h"
#include "tools/netwriter/network_description.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using test::PlaceSpec;

// Records are 44 bytes and a blank one comes first, so Ashby starts at byte 44, the Bartons at 88
// and 132 and Carlton at 176. The Bartons share both name and node, so only region and coordinates
// tell them apart.
const std::vector<PlaceSpec> kPlaces = {
    {"Ashby", "Leics", 1, 100, 100},
    {"Barton", "Lancs", 2, 200, 200},
    {"Barton", "Oxon", 2, 210, 210},
    {"Carlton", "Notts", 3, 300, 300},
};

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened reads as
// an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Gives the message of a refused open, or "opened". A gazetteer that does open is destroyed before
// the return, so its file numbers are free again. Exceptions not derived from std::logic_error
// pass through and fail the test.
std::string OpenError(KeyedIndexManager& indexes, const std::string& data, const std::string& index) {
    try {
        GazetteerCTree gazetteer(indexes, data, index, nullptr);
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "opened";
}

// The gazetteer works through the caller's manager, so the tests declare the manager first and it
// is destroyed last.
std::unique_ptr<GazetteerCTree> OpenIn(KeyedIndexManager& indexes, const test::GazetteerFiles& files) {
    return std::make_unique<GazetteerCTree>(indexes, files.data.string(), files.index.string(), nullptr);
}

TEST(GazetteerOpen, RefusesMissingAndUntrustworthyFiles) {
    test::GazetteerFiles files(kPlaces);
    KeyedIndexManager indexes;
    // Taken once from the intact index; the cases cut their bytes from this copy and the index
    // itself stays whole for the opens at the end.
    const std::string good = ReadBytes(files.index);
    const auto broken = files.folder.Path() / "BROKEN.GDX";

    EXPECT_EQ(OpenError(indexes, (files.folder.Path() / "NONE.GAZ").string(), files.index.string()),
              "Unable to open Gazetteer Data File: " + (files.folder.Path() / "NONE.GAZ").string());
    EXPECT_EQ(OpenError(indexes, files.data.string(), (files.folder.Path() / "NONE.GDX").string()),
              "Unable to open Gazetteer Index File: CTree Error Code: 152");

    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // An index that is too short, even one of no bytes, gives code 156; an uncut file of another
    // format gives 154. A missing file, above, gives 152.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 5), "Unable to open Gazetteer Index File: CTree Error Code: 156"},
        {"header only", good.substr(0, 40), "Unable to open Gazetteer Index File: CTree Error Code: 156"},
        {"foreign: the data file", ReadBytes(files.data), "Unable to open Gazetteer Index File: CTree Error Code: 154"},
        {"empty", "", "Unable to open Gazetteer Index File: CTree Error Code: 156"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        netwriter::WriteFileBytes(broken, c.bytes);
        EXPECT_EQ(OpenError(indexes, files.data.string(), broken.string()), c.error);
    }
    // A refused open leaves no file number taken: all four pairs are free.
    std::vector<std::unique_ptr<GazetteerCTree>> open;
    // Six opens have been refused by now. Had one of them kept its pair of numbers, only three
    // gazetteers would fit.
    for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(open.push_back(OpenIn(indexes, files)));
}

TEST(GazetteerOpen, RunsOutOfFileNumbersOfASharedManager) {
    test::GazetteerFiles files(kPlaces);
    KeyedIndexManager indexes;
    // Each gazetteer takes two index numbers, the first names and the second
    // nodes: four fill numbers 0 to 7, and number 8 alone is left.
    std::vector<std::unique_ptr<GazetteerCTree>> open;
    for (int i = 0; i < 4; ++i) open.push_back(OpenIn(indexes, files));
    for (std::uint16_t index = 0; index < 8; index += 2) {
        EXPECT_EQ(indexes.KeyLength(index), 16u) << index;
        EXPECT_EQ(indexes.KeyLength(index + 1), 6u) << index;
    }
    // Length 0 marks a number with no open index. A fifth gazetteer needs two numbers, so the one
    // left over is no use to it.
    EXPECT_EQ(indexes.KeyLength(8), 0u);
    EXPECT_EQ(OpenError(indexes, files.data.string(), files.index.string()),
              "Unable to open Gazetteer Index File: No more CTree Files available");
    // Each keeps its own indexes.
    EXPECT_EQ(open[0]->FirstByName()->name, "Ashby");
    EXPECT_EQ(open[3]->LastByName()->name, "Carlton");
    // Moving the fourth gazetteer to its last name has not moved the first one's cursor, which
    // still stands on Ashby.
    EXPECT_EQ(open[0]->NextByName()->name, "Barton");

    open.erase(open.begin() + 1);  // frees numbers 2 and 3
    EXPECT_EQ(indexes.KeyLength(2), 0u);
    // The freed pair is enough for one more. OpenError closes it again at once.
    EXPECT_EQ(OpenError(indexes, files.data.string(), files.index.string()), "opened");
}

TEST(GazetteerOpen, GazetteersWithTheirOwnManagersHaveNoLimit) {
    test::GazetteerFiles files(kPlaces);
    // Far more than one manager's four files.
    std::vector<std::unique_ptr<GazetteerCTree>> open;
    // These need 128 index numbers, where a single manager has nine.
    for (int i = 0; i < 64; ++i) open.push_back(files.Open());
    EXPECT_EQ(open[63]->FirstByName()->name, "Ashby");
    EXPECT_EQ(open[0]->LastByName()->name, "Carlton");
    // The name cursors are each gazetteer's own.
    EXPECT_EQ(open[63]->NextByName()->name, "Barton");
    // The two cursors move in turn: this one steps back from Carlton to the second Barton, while
    // the other goes from Ashby to the first Barton and then the second. Equal names keep the
    // order of their records, Lancs before Oxon.
    EXPECT_EQ(open[0]->PrevByName()->region, "Oxon");
    EXPECT_EQ(open[63]->NextByName()->region, "Oxon");
    // Closing one leaves the others' indexes open.
    open.erase(open.begin());
    // After the erase this is the gazetteer that was second.
    EXPECT_EQ(open[0]->FindEntry("Carlton", nullptr)->region, "Notts");
}

TEST(GazetteerOpen, ReportsIndexErrorsDuringLookups) {
    test::GazetteerFiles files(kPlaces);
    KeyedIndexManager indexes;
    auto gazetteer = OpenIn(indexes, files);
    // Pull the index away from under the gazetteer, as a failing manager would.
    indexes.CloseFile(0);
    // A try block instead of EXPECT_THROW, because the code carried by the exception is checked as
    // well as its type.
    try {
        gazetteer->FindEntry("Ashby", nullptr);
        FAIL() << "no exception";
    } catch (const xGazetteerCTree& error) {
        EXPECT_STREQ(error.what(), "CTree Error");
        EXPECT_EQ(error.Code(), keyed_index_code::kIndexNotOpen);
    }
    EXPECT_THROW(gazetteer->NextByName(), xGazetteerCTree);
    EXPECT_THROW(gazetteer->StepNextByName(), xGazetteer);
    // The node lookup does not consult the error code.
    EXPECT_EQ(gazetteer->FindByNode(1), nullptr);
}

TEST(GazetteerData, ADataFileThatDisagreesWithItsIndexIsRefusedAtOpen) {
    // The start of the message tells which file is blamed: the data file when it is empty or ends
    // inside a record, the index when the data holds whole records but not as many as the index
    // expects.
    const std::string cut = "Unable to open Gazetteer Data File: ";
    const std::string other = "Unable to open Gazetteer Index File: ";
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> spoil;
        std::string error;  ///< the start of the refusal
    };
    // The first cut keeps 2 * 44 + 20 = 108 bytes, which ends 20 bytes into the first Barton. The
    // last case appends a second copy of bytes 44 to 87, Ashby's record, so that the length is
    // still a multiple of 44.
    const Case cases[] = {
        // The blank record, Ashby and half of the first Barton.
        {"cut inside a record", [](const std::string& d) { return d.substr(0, 2 * 44 + 20); }, cut},
        {"cut at a record's end", [](const std::string& d) { return d.substr(0, 2 * 44); }, other},
        {"empty", [](const std::string&) { return std::string(); }, cut},
        {"a record more", [](const std::string& d) { return d + d.substr(44, 44); }, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::GazetteerFiles files(kPlaces);
        netwriter::WriteFileBytes(files.data, c.spoil(ReadBytes(files.data)));
        try {
            files.Open();
            ADD_FAILURE() << "opened";
        } catch (const std::logic_error& error) {
            const std::string text = error.what();
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(text.rfind(c.error, 0), 0u) << text;
            EXPECT_NE(text.find(c.error == cut ? files.data.string() : ".GDX"), std::string::npos) << text;
        }
    }
}

TEST(GazetteerData, RecordsCutFromTheDataFileAfterOpeningAreNotFound) {
    test::GazetteerFiles files(kPlaces);
    const std::string data = ReadBytes(files.data);
    auto gazetteer = files.Open();
    // Keep the blank record, Ashby and half of the first Barton.
    netwriter::WriteFileBytes(files.data, data.substr(0, 2 * 44 + 20));

    EXPECT_EQ(gazetteer->FindEntry("Ashby", nullptr)->name, "Ashby");
    // Preset to a value the lookup does not give, so the 0 below shows that it was written
    // although no place was returned. It is 0 because two entries have the name.
    int unique = -1;
    EXPECT_EQ(gazetteer->FindEntry("Barton", &unique), nullptr);
    EXPECT_EQ(unique, 0);
    EXPECT_EQ(gazetteer->FindEntry("Zzz", nullptr), nullptr);
    EXPECT_EQ(gazetteer->FindExact("Carlton", 0, 0), nullptr);
    EXPECT_EQ(gazetteer->FindExact("Barton", 210, 210), nullptr);
    EXPECT_EQ(gazetteer->FindByNode(2), nullptr);
    EXPECT_EQ(gazetteer->FindByNode(3), nullptr);
    EXPECT_EQ(gazetteer->FindPlace("Barton", "", 2, 1), nullptr);
    // Puts the cursor on Ashby, whose record is whole, so that the next step lands on the Barton
    // that was cut.
    gazetteer->FirstByName();
    EXPECT_EQ(gazetteer->NextByName(), nullptr);
    // The highest node is Carlton's, and its record is gone.
    EXPECT_EQ(gazetteer->LastByNode(), nullptr);
    // NearestNode takes the places read at open, Barton's among them.
    EXPECT_EQ(gazetteer->NearestNode(200, 200, nullptr, nullptr), 2);

    // Ashby was found a moment ago and no longer is: an earlier result is not kept to answer from.
    netwriter::WriteFileBytes(files.data, "");
    EXPECT_EQ(gazetteer->FindEntry("Ashby", nullptr), nullptr);
    // The places NearestNode considers were read at open.
    EXPECT_EQ(gazetteer->NearestNode(100, 100, nullptr, nullptr), 1);
}

TEST(GazetteerData, TextIsReadWithinItsField) {
    test::GazetteerFiles files({{"Abcdefghijklmnopqrstuvwxyz", "Abcde", 1, 1, 1}});
    std::string data = ReadBytes(files.data);
    // The 44 skips the blank record and 32 is the offset within the only place's own. The Q must
    // not turn up at the end of the region, which is still expected as Abcde.
    data[44 + 32] = 'Q';  // no NUL in the whole text field
    netwriter::WriteFileBytes(files.data, data);
    auto gazetteer = files.Open();
    const Place* place = gazetteer->FindByNode(1);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->name, "Abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(place->region, "Abcde");
}

TEST(GazetteerData, NearestNode) {
    // Node 1 and node 2 are equally far from (1050, 1000); node 3 is nearer
    // but off the network; nodes 4 and 5 have no coordinates.
    test::GazetteerFiles files({
        {"Ashby", "A", 1, 1000, 1000},
        {"Barton", "B", 2, 1100, 1000},
        {"Carlton", "C", 3, 1049, 1000, Place::kOffNetwork},
        {"Denton", "D", 4, 0, 1000},
        {"Euston", "E", 5, 1050, 0},
    });
    auto gazetteer = files.Open();
    struct Case {
        const char* name;
        std::uint32_t easting;
        std::uint32_t northing;
        std::uint16_t node;
        std::uint16_t distance;
        std::uint16_t time;
    };
    // Distance and time are each rounded from the exact value, so time is not twice the printed
    // distance: 50 units give 40 and 81, 100 units give 81 and 161. The limit is 5000 units and
    // excludes itself: northing 5999 is 4999 from Ashby and is found, 6000 is not. The last case
    // is asked exactly where Denton's record lies, yet Ashby, 1000 units off, is the answer.
    const Case cases[] = {
        {"tie: the earlier record", 1050, 1000, 1, 40, 81},
        {"on the place", 1000, 1000, 1, 0, 0},
        {"distance and time rounded", 1000, 1100, 1, 81, 161},
        {"just inside the limit", 1000, 5999, 1, 4036, 8071},
        {"at the limit", 1000, 6000, 0, 0, 0},
        {"coordinates beyond 16 bits", 100000, 100000, 0, 0, 0},
        {"zero coordinates are no place", 0, 1000, 1, 807, 1615},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset so that the zeros expected when no node is found must have been written by the
        // call.
        std::uint16_t distance = 777;
        std::uint16_t time = 777;
        EXPECT_EQ(gazetteer->NearestNode(c.easting, c.northing, &distance, &time), c.node);
        EXPECT_EQ(distance, c.distance);
        EXPECT_EQ(time, c.time);
    }
    // Both outputs may be null when only the node is wanted.
    EXPECT_EQ(gazetteer->NearestNode(1100, 1000, nullptr, nullptr), 2);
}

TEST(GazetteerData, NearestNodeReadsEveryRecord) {
    // More records than one read takes, the nearest one last.
    std::vector<PlaceSpec> places;
    // These are over 14000 units from the point asked for, beyond the limit of 5000. If the last
    // record were missed the answer would be 0, not one of these.
    for (std::uint16_t i = 1; i <= 3000; ++i) places.push_back({"Place", "X", i, 10000, 10000});
    places.push_back({"Place", "Y", 4242, 20000, 20000});
    test::GazetteerFiles files(places);
    auto gazetteer = files.Open();
    EXPECT_EQ(gazetteer->NearestNode(20001, 20001, nullptr, nullptr), 4242);
}

TEST(GazetteerImportance, PlacesOnTheNetworkTakeTheirNodesImportance) {
    // Barton has Ashby's node but is off the network, and Denton's node 9 is not among the two the
    // network has.
    test::GazetteerFiles files({
        {"Ashby", "A", 1, 10, 10},
        {"Barton", "B", 1, 10, 10, Place::kOffNetwork},
        {"Carlton", "C", 2, 10, 10},
        {"Denton", "D", 9, 10, 10},
    });
    netwriter::NetworkDescription network;
    // Nodes are numbered from 1 in the order added. The byte holds two values of four bits: 0xA3
    // gives high 10 and low 3, 0x05 gives 0 and 5.
    network.AddNode(0xA3);
    network.AddNode(0x05);
    network.AddTwoWay(1, 2, 10, 10, 1);
    network.importantNodes = {{1}};
    const auto definition = files.folder.Path() / "ROADS.NET";
    netwriter::WriteNetwork(network, definition);
    auto importance = std::make_unique<NodeImportance>();
    // Opened before it is handed over, as the pointer is moved into the gazetteer and is null here
    // afterwards.
    ASSERT_TRUE(importance->Open(netwriter::SiblingFile(definition, "IMP").string()));
    auto gazetteer = files.Open(std::move(importance));

    struct Case {
        std::uint32_t node;
        std::uint16_t high;
        std::uint16_t low;
    };
    // A node the network does not have is no error: its place is found, with both values 0.
    const Case cases[] = {{1, 10, 3}, {2, 0, 5}, {9, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const Place* place = gazetteer->FindByNode(c.node);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->importanceHigh, c.high);
        EXPECT_EQ(place->importanceLow, c.low);
    }
    // Looked up by name, because node 1 leads to Ashby.
    const Place* offNetwork = gazetteer->FindEntry("Barton", nullptr);
    ASSERT_NE(offNetwork, nullptr);
    EXPECT_EQ(offNetwork->importanceHigh, 0);
    EXPECT_EQ(offNetwork->importanceLow, 0);
}

}  // namespace
}  // namespace tarvo
