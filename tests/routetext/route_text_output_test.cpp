/*
 * Checks how RouteTextOutput gathers streamed values into one pending DirectionLine and appends it
 * to the caller's vector at EndLine. The selected field decides where a value goes, and EndLine
 * goes back to field 0, the main text. Strings pass through the TokenExpander when one is given;
 * single characters and WriteLiteral() go around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/routetext/route_text_output.h"
#include "tarvo/routetext/token_expander.h"
#include "tests/routetext/text_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo {
namespace {

using test::Bytes;

TEST(RouteTextOutput, FieldRuleAndNumbers) {
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, nullptr);
    output << Field<6> << "Turn" << 2.5f << EndLine;
    // Fields 1 to 4 are numbers: integers are converted, and text sent to one is ignored, so
    // legDistance stays 3.0. Field 5 ends up with the last string, B2, while field 6 joins its
    // pieces into 12/-3.
    output << Field<2> << 3.0f << "dropped" << Field<1> << std::uint16_t{7} << Field<3> << 4 << Field<4> << 1.25f;
    output << Field<5> << "A1" << Field<5> << std::string("B2") << Field<6> << std::uint16_t{12} << "/" << -3
           << EndLine;
    output.SelectField(7);
    output << "x" << 'y';
    output.SelectField(0);
    output << "main" << MarkStart << MarkLeg << EndLine << EndLine;

    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].directions, "Turn2.5");
    EXPECT_EQ(lines[0].distanceSoFar, 0.0f);
    EXPECT_EQ(lines[0].legDistance, 0.0f);

    EXPECT_EQ(lines[1].legDistance, 3.0f);
    EXPECT_EQ(lines[1].distanceSoFar, 7.0f);
    EXPECT_EQ(lines[1].timeSoFar, 4.0f);
    EXPECT_EQ(lines[1].legTime, 1.25f);
    EXPECT_EQ(lines[1].road, "B2");
    EXPECT_EQ(lines[1].directions, "12/-3");
    EXPECT_EQ(lines[1].text, "");

    EXPECT_EQ(lines[2].extra, "xy");
    EXPECT_EQ(lines[2].text, "main");
    EXPECT_EQ(lines[2].startFlag, 1u);
    EXPECT_EQ(lines[2].legFlag, 1u);
    EXPECT_EQ(lines[2].headingFlag, 0u);

    // A second line end gives an empty line with every flag clear.
    EXPECT_EQ(lines[3].text, "");
    EXPECT_EQ(lines[3].startFlag, 0u);
    EXPECT_EQ(lines[3].legFlag, 0u);
    EXPECT_EQ(output.SelectedField(), 0u);
}

TEST(RouteTextOutput, AppendsAfterLinesAlreadyThereAndDropsPending) {
    std::vector<DirectionLine> lines(1);
    lines[0].text = "kept";
    {
        // The inner block destroys the output before the checks, which shows that destruction does
        // not write the pending line.
        RouteTextOutput output(lines, nullptr);
        output << "first" << EndLine << "pending";
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "kept");
    EXPECT_EQ(lines[1].text, "first");
}

TEST(RouteTextOutput, TextPassesThroughTheFilter) {
    test::TempDir dir;
    netwriter::WriteFileBytes(dir.File("t.TOK"), "000,Junction\n1,Exit\n");
    const TokenExpander expander(dir.File("t.TOK"));
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, &expander);
    // Token 1 becomes Exit and a space, 0x80 0x02 becomes two spaces, and 0x8B ends the text, so
    // the last word is lost. Token numbers in the file may be written with or without leading
    // zeros.
    output << Field<6> << "Take \x85\x01"
           << Bytes(
                  "then\x80\x02"
                  "go\x8B"
                  "ignored")
           << EndLine;
    output << Field<6> << '\x85' << EndLine;  // a character is never filtered
    output.WriteLiteral("Caf\xE9 \x85\x01");
    output << EndLine;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].directions, "Take Exit then  go");
    EXPECT_EQ(lines[1].directions, "\x85");
    EXPECT_EQ(lines[2].text, "Caf\xE9 \x85\x01");

    std::vector<DirectionLine> plain;
    RouteTextOutput unfiltered(plain, nullptr);
    unfiltered.WriteLiteral("Caf\xE9");
    unfiltered << EndLine;
    EXPECT_EQ(plain[0].text, "Caf\xE9");
}

TEST(RouteTextOutput, UndefinedTokenReachesTheWriter) {
    test::TempDir dir;
    netwriter::WriteFileBytes(dir.File("t.TOK"), "000,Junction\n");
    const TokenExpander expander(dir.File("t.TOK"));
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, &expander);
    // The file defines token 0 alone, so token 9 must raise its error from the stream operator
    // itself, before any EndLine.
    EXPECT_THROW(output << "\x85\x09", std::logic_error);
}

}  // namespace
}  // namespace tarvo
