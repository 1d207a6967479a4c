/*
 * Checks how RawLinkText cuts the raw text of a link into lines at line feeds and hands them out
 * through firstLine() and nextLine(). Each line comes out closed by an end code and a zero byte,
 * and a line without data marks the end of the walk. The position belongs to the RawLinkText
 * object; firstLine() and assign() both set it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/routetext/raw_link_text.h"
#include "tests/routetext/text_bytes.h"

namespace tarvo {
namespace {

using test::AsString;

struct SplitCase {
    const char* name;
    std::string raw;
    std::vector<std::string> lines;  // without the end code and zero byte every line gets
};

// Has to stay above the table that uses it, because objects in one file are initialised in the
// order of their definition.
const std::string kEnd = "\x8B";

// A line feed or end code counts only where no code claims it as an operand: 0x0A after 0x80 is a
// column skip, 0x8B after 0x83 a literal. An empty line is kept between others but not at the end,
// where a line of tags alone is dropped too.
const SplitCase kSplitCases[] = {
    {"two lines", "AB\nCD" + kEnd, {"AB", "CD"}},
    {"line feed before the end code", "AB\n" + kEnd, {"AB"}},
    {"lone end code", kEnd, {}},
    {"no bytes", "", {}},
    {"empty line in the middle", "A\n\nB" + kEnd, {"A", "", "B"}},
    {"last line only a tag", "AB\n\x8D" + kEnd, {"AB"}},
    {"last line only tags", "AB\n\x8D\x94" + kEnd, {"AB"}},
    {"tag with text",
     "\x8D"
     "Left" +
         kEnd,
     {"\x8D"
      "Left"}},
    {"line feed as a column skip", "A\x80\nB\nC" + kEnd, {"A\x80\nB", "C"}},
    {"end code as a literal",
     "\x83\x8B"
     "A\nB" +
         kEnd,
     {"\x83\x8B"
      "A",
      "B"}},
    {"end code as a token number", "\x85\x8B\nB" + kEnd, {"\x85\x8B", "B"}},
    {"wide distance holding a line feed",
     std::string("\x89\xFF\x0A\x01", 4) + "X\nY" + kEnd,
     {std::string("\x89\xFF\x0A\x01", 4) + "X", "Y"}},
    {"short distance",
     "\x89\x0A"
     "X\nY" +
         kEnd,
     {"\x89\x0A"
      "X",
      "Y"}},
    {"next-link tag code",
     "\x8C\x90"
     "Exit\nZ" +
         kEnd,
     {"\x8C\x90"
      "Exit",
      "Z"}},
    {"no end code", "AB\nCD", {"AB", "CD"}},
    {"operand missing at the end", "AB\nC\x85", {"AB", "C"}},
    {"wide distance cut short", "AB\n\x89\xFF\x01", {"AB"}},
    {"bytes after the end code", "A" + kEnd + "B\nC", {"A"}},
};

TEST(RawLinkText, SplitsLinesAndCountsThem) {
    for (const auto& c : kSplitCases) {
        SCOPED_TRACE(c.name);
        RawLinkText text;
        ASSERT_TRUE(text.assign(c.raw.data(), c.raw.size()));
        EXPECT_EQ(text.lineCount(), c.lines.size());

        std::vector<std::string> lines;
        TextData line;
        // The cap of ten stops a walk that would never run out; no case expects more than three
        // lines.
        for (text.firstLine(line); line.hasData() && lines.size() < 10; text.nextLine(line)) {
            const std::string bytes = AsString(line);
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x8B\0", 2));
            lines.push_back(bytes.substr(0, bytes.size() - 2));
        }
        EXPECT_EQ(lines, c.lines);
        text.nextLine(line);
        EXPECT_FALSE(line.hasData()) << "no line after the last";
    }
}

TEST(RawLinkText, FirstLineAndLoadingRestartTheWalk) {
    const std::string raw = "AB\nCD" + kEnd;
    RawLinkText text;
    text.assign(raw.data(), raw.size());
    TextData line;
    text.firstLine(line);
    text.nextLine(line);
    text.nextLine(line);
    EXPECT_FALSE(line.hasData());

    text.firstLine(line);
    EXPECT_EQ(AsString(line), std::string("AB\x8B\0", 4));

    const std::string other = "XY" + kEnd;
    text.assign(other.data(), other.size());
    // No firstLine() is needed here: after loading, nextLine() gives the first line.
    text.nextLine(line);
    EXPECT_EQ(AsString(line), std::string("XY\x8B\0", 4));
}

}  // namespace
}  // namespace tarvo
