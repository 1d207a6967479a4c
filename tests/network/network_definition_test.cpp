/*
 * Checks the reading of a network definition file, six numbers separated by white space, and the
 * file names derived from its path. The constructor reports a bad file by throwing
 * std::logic_error, while Read returns false and puts the object back to its defaults. FileName
 * then combines the folder and base name of the definition with an extension for each kind of
 * file.
 */
#include "tarvo/network/network_definition.h"

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace tarvo {
namespace {

std::string WriteText(const test::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = dir.File(name);
    std::ofstream(path) << text;
    return path;
}

TEST(NetworkDefinition, ReadsSixNumbersOnOneLineOrSix) {
    test::TempDir dir;
    // Spaces, tabs, LF and CR LF all separate numbers, and whatever follows the sixth number is
    // ignored.
    for (const char* text : {"0 7 1 1 5 9", "0\n7\n1\n1\n5\n9\n", "  0 7\t1\r\n1 5 9 trailing words"}) {
        SCOPED_TRACE(text);
        const NetworkDefinition definition(WriteText(dir, "ROADS.NET", text));
        EXPECT_EQ(definition.Metric(), 0);
        EXPECT_EQ(definition.Reserved2(), 7);
        EXPECT_EQ(definition.TextFormat(), 1);
        EXPECT_EQ(definition.GeneratorFlag(), 1);
        EXPECT_EQ(definition.Reserved5(), 5);
        EXPECT_EQ(definition.Reserved6(), 9u);
    }
}

TEST(NetworkDefinition, RefusesMissingOrMalformedFiles) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* text;
    };
    // Too few numbers and unreadable ones end in the same exception as a missing file. 70000 must
    // be refused, not wrapped to 4464, its low 16 bits.
    const Case cases[] = {
        {"five numbers", "0 0 1 1 0"},
        {"text for a number", "0 0 x 1 0 0"},
        {"empty", ""},
        {"reserved5 beyond 16 bits", "0 0 1 1 70000 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteText(dir, "BAD.NET", c.text);
        try {
            NetworkDefinition definition(path);
            ADD_FAILURE() << "opened";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to open network definition file" + path);
        }
    }
    EXPECT_THROW(NetworkDefinition(dir.File("MISSING.NET")), std::logic_error);
}

TEST(NetworkDefinition, FailedReadRestoresTheDefaults) {
    test::TempDir dir;
    // Each of these six values differs from its default, so a field that Read fails to reset shows
    // up below. The second file breaks off after two numbers, and those two must not stay behind
    // either. The generator flag is the one number whose default is 1.
    NetworkDefinition definition(WriteText(dir, "ROADS.NET", "1 2 3 4 5 6"));
    EXPECT_FALSE(definition.Read(WriteText(dir, "BAD.NET", "1 2")));
    EXPECT_EQ(definition.Metric(), 0);
    EXPECT_EQ(definition.Reserved2(), 0);
    EXPECT_EQ(definition.TextFormat(), 0);
    EXPECT_EQ(definition.GeneratorFlag(), 1);
    EXPECT_EQ(definition.Reserved5(), 0);
    EXPECT_EQ(definition.Reserved6(), 0u);
    EXPECT_EQ(definition.BaseName(), "");
}

TEST(NetworkDefinition, DerivesFileNamesInTheDefinitionsLetterCase) {
    test::TempDir dir;
    // Appending an empty component leaves a trailing separator, so a bare file name can be added
    // directly.
    const std::string folder = (dir.Path() / "").string();
    const NetworkDefinition upper(WriteText(dir, "ROADS.NET", "0 0 1 1 0 0"));
    EXPECT_EQ(upper.FileName(NetworkFileKind::Links), folder + "ROADS.LNK");
    EXPECT_EQ(upper.FileName(NetworkFileKind::RoadNumbers), folder + "ROADS.RNM");
    EXPECT_EQ(upper.FileName(NetworkFileKind::Definition), folder + "ROADS.NET");

    // The base name mixes cases here, so the lower-case extensions expected below must follow
    // ".net" and not "Roads", which itself stays unchanged.
    const NetworkDefinition lower(WriteText(dir, "Roads.net", "0 0 1 1 0 0"));
    struct Case {
        NetworkFileKind kind;
        const char* name;
    };
    const Case cases[] = {
        {NetworkFileKind::Nodes, "Roads.nod"},          {NetworkFileKind::Links, "Roads.lnk"},
        {NetworkFileKind::LinkText, "Roads.txt"},       {NetworkFileKind::LinkTextIndex, "Roads.tdx"},
        {NetworkFileKind::Tokens, "Roads.tok"},         {NetworkFileKind::GazetteerData, "Roads.gaz"},
        {NetworkFileKind::GazetteerIndex, "Roads.gdx"}, {NetworkFileKind::Importance, "Roads.imp"},
        {NetworkFileKind::RoadNames, "Roads.rns"},      {NetworkFileKind::RoadNumbers, "Roads.rnm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lower.FileName(c.kind), folder + c.name);
    }
}

}  // namespace
}  // namespace tarvo
