/*
 * Checks the content hash against known values, then the network manifest, a text that lists files
 * with size and hash under a stamp and ends in a check line over everything before it. The
 * manifest tests first take the text alone, through Parse and Text, and then compare manifests
 * with real files in a temporary folder through Read, Check and CompleteSwitch. The same hash
 * helper supplies both the check line and the entries' hashes, so these tests rest on the hash
 * test holding.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tarvo/network/content_hash.h"
#include "tarvo/network/network_manifest.h"
#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

using Verdict = NetworkManifest::FileCheck::Verdict;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller's next line looks at it.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint64_t HashOf(const std::string& bytes) {
    ContentHash hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Value();
}

TEST(ContentHashTest, IsFnv1aAndTheSameInPieces) {
    // Published FNV-1a 64 values.
    EXPECT_EQ(HashOf(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(HashOf("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(HashOf("foobar"), 0x85944171f73967e8ull);
    // A split at any call boundary must not show in the value, so that content can be hashed
    // buffer by buffer.
    ContentHash pieces;
    pieces.Add("foo", 3);
    pieces.Add("bar", 3);
    EXPECT_EQ(pieces.Value(), HashOf("foobar"));
}

TEST(NetworkManifestTest, ItsTextReadsBackAsWritten) {
    const NetworkManifest written("0123456789abcdef",
                                  {{"ROADS.NET", 12, 0x95b14e33dd4c6552ull}, {"ROADS.TXT", 140632, 0x1ull}});
    const NetworkManifest read = NetworkManifest::Parse(written.Text(), "ROADS.MAN");
    EXPECT_EQ(read.Stamp(), "0123456789abcdef");
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(read.Entries()[1].name, "ROADS.TXT");
    EXPECT_EQ(read.Entries()[1].size, 140632u);
    // A hash of 1 shows that leading zeros are written: Parse refuses a hash with too few digits,
    // as the "hash too short" case below expects.
    EXPECT_EQ(read.Entries()[1].hash, 1u);
    EXPECT_EQ(read.Text(), written.Text());
}

/// The text with the last line a manifest ends with, checking the rest.
std::string Sealed(const std::string& text) {
    // The line takes 6 characters for "check ", 16 digits, a newline and the terminating null: 24
    // of the 32 bytes.
    char line[32];
    std::snprintf(line, sizeof line, "check %016llx\n", static_cast<unsigned long long>(HashOf(text)));
    return text + line;
}

// Most cases are sealed after the damage, so their check line is right and the refusal must come
// from the rule the case breaks. The unsealed, cut and changed ones test the check line itself;
// the cut inside it keeps "check " and four digits.
TEST(NetworkManifestTest, ADamagedManifestIsRefusedNamingIt) {
    const std::string heading = std::string(NetworkManifest::kHeading) + "\n";
    const std::string hash = "00000000000000ff";
    const std::string good = "stamp 01\nfile A.NET 12 " + hash + "\nfile A.NOD 368 " + hash + "\n";
    // The undamaged text must parse first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_NO_THROW(NetworkManifest::Parse(Sealed(heading + good), "maps/ROADS.MAN"));
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another heading", Sealed("tarvo network manifest 2\n" + good)},
        {"unsealed", heading + good},
        {"cut at a line's end", Sealed(heading + good).substr(0, heading.size() + good.size() - 1)},
        {"cut inside the check", Sealed(heading + good).substr(0, heading.size() + good.size() + 10)},
        {"one size changed after sealing",
         [&] {
             // 368 becomes 468, still a valid size of the same length, so only the check line can
             // tell.
             std::string text = Sealed(heading + good);
             text[text.find("368")] = '4';
             return text;
         }()},
        {"no stamp", Sealed(heading + "file A.NET 12 " + hash + "\n")},
        {"no file", Sealed(heading + "stamp 01\n")},
        {"size not a number", Sealed(heading + "stamp 01\nfile A.NET 1x " + hash + "\n")},
        {"hash not hexadecimal", Sealed(heading + "stamp 01\nfile A.NET 12 000000000000000g\n")},
        {"hash too short", Sealed(heading + "stamp 01\nfile A.NET 12 ff\n")},
        {"a word more", Sealed(heading + good + "file A.LNK 1 " + hash + " 1\n")},
        {"an unknown line", Sealed(heading + good + "size 12\n")},
        {"a name with a folder", Sealed(heading + "stamp 01\nfile ../A.NET 12 " + hash + "\n")},
        {"a hidden name", Sealed(heading + "stamp 01\nfile .A.NET 12 " + hash + "\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            NetworkManifest::Parse(c.text, "maps/ROADS.MAN");
            // Reached only when Parse returns; the failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "taken";
        } catch (const NetworkManifest::xManifestError& error) {
            EXPECT_NE(std::string(error.what()).find("maps/ROADS.MAN"), std::string::npos) << error.what();
        }
    }
}

TEST(NetworkManifestTest, AbsentIsNoManifestButAFolderInItsPlaceIsDamage) {
    test::TempDir dir;
    EXPECT_FALSE(NetworkManifest::Read(dir.File("ROADS.MAN")).has_value());
    std::filesystem::create_directory(dir.Path() / "ROADS.MAN");
    EXPECT_THROW(NetworkManifest::Read(dir.File("ROADS.MAN")), NetworkManifest::xManifestError);
}

// Each file checked on its own: one good, one cut short, one of the same size
// with other bytes, one missing, one a folder.
TEST(NetworkManifestTest, EachFileIsCheckedForItsSizeAndContent) {
    test::TempDir dir;
    const std::string bytes = "node records";
    const std::vector<std::string> names = {"A.NOD", "A.LNK", "A.TXT", "A.GAZ", "A.GDX"};
    std::vector<NetworkManifest::Entry> entries;
    // All entries promise the same 12 bytes and hash, so the verdicts differ only by what lies on
    // disk. A.GAZ is never written.
    for (const std::string& name : names) entries.push_back({name, bytes.size(), HashOf(bytes)});
    Write(dir.Path() / "A.NOD", bytes);
    Write(dir.Path() / "A.LNK", bytes.substr(0, 5));
    // Also 12 bytes long, so the size agrees and only the hash gives it away.
    Write(dir.Path() / "A.TXT", "node recordz");
    std::filesystem::create_directory(dir.Path() / "A.GDX");
    const NetworkManifest manifest("01", entries);

    // Joining an empty path leaves a separator at the end of the folder string.
    const std::vector<NetworkManifest::FileCheck> checks = manifest.Check((dir.Path() / "").string());
    const Verdict expected[] = {Verdict::kGood, Verdict::kWrongSize, Verdict::kWrongContent, Verdict::kMissing,
                                Verdict::kMissing};
    ASSERT_EQ(checks.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(checks[i].path, dir.File(names[i]));
        EXPECT_EQ(checks[i].verdict, expected[i]);
        // A problem is described exactly when the verdict is not good.
        EXPECT_EQ(checks[i].problem.empty(), expected[i] == Verdict::kGood);
    }
    EXPECT_NE(checks[1].problem.find("5 bytes"), std::string::npos) << checks[1].problem;
}

// The hierarchy is listed, so that a switch moves it with the rest, but a
// network opens without it or with one prepared anew since: its reader
// checks it by its own stamp. A switch cut short still moves it in.
TEST(NetworkManifestTest, TheHierarchyIsMovedButNotChecked) {
    test::TempDir dir;
    const std::string bytes = "records";
    const std::vector<NetworkManifest::Entry> entries = {
        {"A.CCH", bytes.size(), HashOf(bytes)}, {"A.NOD", bytes.size(), HashOf(bytes)}, {"b.cch", 3, 0}};
    const NetworkManifest manifest("01", entries);
    Write(dir.Path() / "A.NOD", bytes);
    const std::vector<NetworkManifest::FileCheck> checks = manifest.Check((dir.Path() / "").string());
    // Neither A.CCH nor b.cch is on disk here, yet neither is reported: the extension is
    // recognised in lower case too.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].path, dir.File("A.NOD"));
    EXPECT_EQ(checks[0].verdict, Verdict::kGood);
    // Only the whole extension counts, not a longer one or a bare name without a dot.
    EXPECT_FALSE(NetworkManifest::CheckedElsewhere("A.CCHX"));
    EXPECT_FALSE(NetworkManifest::CheckedElsewhere("CCH"));

    // The folder name is derived from the network's file name and the stamp, which must be the
    // manifest's own "01" for the switch to find it.
    const std::filesystem::path staging = dir.Path() / NetworkManifest::StagingFolderName("A.NET", "01");
    std::filesystem::create_directory(staging);
    Write(staging / "A.CCH", bytes);
    // A.NOD is already in place and A.CCH waits in staging; b.cch is in neither, and the switch
    // still counts as complete.
    EXPECT_TRUE(manifest.CompleteSwitch((dir.Path() / "").string(), "A.NET"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "A.CCH"));
}

TEST(NetworkManifestTest, AHugeFileIsRefusedOnItsSizeWithoutBeingRead) {
    test::TempDir dir;
    const std::filesystem::path path = dir.Path() / "A.GAZ";
    // The file must exist before it can be resized.
    Write(path, "");
    // Sparse: 3 GB that take no room, and would take seconds to hash.
    std::filesystem::resize_file(path, 3ull << 30);
    // The listed 44 bytes differ from the 3221225472 on disk, so the size settles the verdict and
    // the zero hash plays no part.
    const NetworkManifest manifest("01", {{"A.GAZ", 44, 0}});
    const auto checks = manifest.Check((dir.Path() / "").string());
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].verdict, Verdict::kWrongSize);
}

}  // namespace
}  // namespace tarvo
