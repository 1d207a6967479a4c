/*
 * Feeds argument lists to CommandLine::Parse and checks the fields it returns, or the xUsage it
 * throws. Accepted lists are compared field by field, including the definition path and region
 * that Parse derives from the names. Refused lists need only throw, except for one whose message
 * is checked too. No test here creates a file, so the names stand as plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tarvo-build/command_line.h"

namespace tarvo::build {
namespace {

TEST(CommandLineTest, ReadsOptionsAndNames) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string definition;
        bool miles;
        std::string region;
        bool quiet;
    };
    // Without --region, the region comes from the extract's file name: one word gives up to three
    // letters (andorra gives AND), several give the initials of the first four
    // (a-very-long-extract-name-indeed gives AVLE). A definition without an extension gains .NET.
    const Case cases[] = {
        {"names only", {"andorra.osm.pbf", "maps/andorra"}, "maps/andorra.NET", false, "AND", false},
        {"extension kept", {"x/north bayreuth.osm", "roads.net"}, "roads.net", false, "NB", false},
        {"region from a hyphenated name", {"north-bayreuth.osm.pbf", "r"}, "r.NET", false, "NB", false},
        {"region from many words", {"a-very-long-extract-name-indeed.osm", "r"}, "r.NET", false, "AVLE", false},
        {"region from a short word", {"ad.osm", "r"}, "r.NET", false, "AD", false},
        {"region keeps whole UTF-8 letters",
         {"\xC3\xA9"
          "cosse-du-nord.osm",
          "r"},
         "r.NET",
         false,
         "\xC3\xA9"
         "DN",
         false},
        {"region from a name with no letters", {".osm", "r"}, "r.NET", false, "Map", false},
        {"options anywhere", {"--miles", "a.osm", "--region", "AD", "roads", "-q"}, "roads.NET", true, "AD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::Parse(c.arguments);
        // The extract is the first argument except in the last case, where --miles stands before
        // it.
        EXPECT_EQ(line.extract, c.arguments[c.arguments[0] == "--miles" ? 1 : 0]);
        EXPECT_EQ(line.definition.string(), c.definition);
        EXPECT_EQ(line.settings.miles, c.miles);
        EXPECT_EQ(line.settings.region, c.region);
        EXPECT_EQ(line.quiet, c.quiet);
    }
}

TEST(CommandLineTest, RefusesWrongArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"only-one"},
        {"a", "b", "c"},
        {"a", "b", "--fast"},
        {"a", "b", "--region"},
        {"a", "b", "--region", "two words"},
        {"a", "b", "--region", ""},
        {"a", "b", "--region", "averyveryverylongregionword"},
        {"a", "b", "--quiet=x"},
        {"a", "b", "--overwrite=x"},
        {"a", "b", "--no-hierarchy=x"},
        {"a", "maps/"},
        {"a", "maps/.NET"},
        {"a", ".."},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.size());
        // The last three lists have the right count but a definition with no usable file name: a
        // bare folder, an extension alone, or "..".
        EXPECT_THROW(CommandLine::Parse(arguments), CommandLine::xUsage);
    }
}

TEST(CommandLineTest, TakesASpeedsFileToReadLater) {
    EXPECT_EQ(CommandLine::Parse({"a.osm", "roads"}).speeds, "");
    EXPECT_EQ(CommandLine::Parse({"--speeds", "town.speeds", "a.osm", "roads"}).speeds, "town.speeds");
    // Caught by hand rather than with EXPECT_THROW, because the message is compared as well;
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        CommandLine::Parse({"a.osm", "roads", "--speeds"});
        ADD_FAILURE() << "accepted";
    } catch (const CommandLine::xUsage& error) {
        EXPECT_STREQ(error.what(), "--speeds needs a file after it");
    }
}

TEST(CommandLineTest, ReplacesAnExistingNetworkOnlyWhenAsked) {
    EXPECT_FALSE(CommandLine::Parse({"a.osm", "roads"}).overwrite);
    EXPECT_TRUE(CommandLine::Parse({"--overwrite", "a.osm", "roads"}).overwrite);
    EXPECT_TRUE(CommandLine::Parse({"a.osm", "roads", "--overwrite"}).overwrite);
}

TEST(CommandLineTest, WritesTheHierarchyUnlessToldNot) {
    EXPECT_FALSE(CommandLine::Parse({"a.osm", "roads"}).noHierarchy);
    // The option sits between the two names, so it must not be counted as a name or end the list
    // of them.
    EXPECT_TRUE(CommandLine::Parse({"a.osm", "--no-hierarchy", "roads"}).noHierarchy);
}

// An empty list and a single name are refused above, so a request for help or the version has to
// lift the two-name rule.
TEST(CommandLineTest, HelpAndVersionNeedNoNames) {
    EXPECT_EQ(CommandLine::Parse({"--help"}).request, CommandLine::Request::kHelp);
    EXPECT_EQ(CommandLine::Parse({"a", "--version"}).request, CommandLine::Request::kVersion);
    EXPECT_EQ(CommandLine::Parse({"a", "b"}).request, CommandLine::Request::kWork);
}

}  // namespace
}  // namespace tarvo::build
