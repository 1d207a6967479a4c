/*
 * Checks how TaggedLineProcessor and CodedLineProcessor turn the bytes of one raw line into a
 * kind, a tag or road label, a distance and a decoded text. Line() closes the test bytes with the
 * end code and a zero byte, process() decodes them, and Decoded() takes the closing bytes off
 * again for the comparison. The tables use a fresh processor for each line; tests that reuse one
 * check what a later line keeps or loses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/routetext/coded_line_processor.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tests/routetext/text_bytes.h"

namespace tarvo {
namespace {

using test::AsString;
using test::Bytes;

/// A raw line as RawLinkText hands it out.
TextData Line(const std::string& bytes) { return Bytes(bytes + std::string("\x8B\0", 2)); }

/// The decoded text without its end code and zero byte.
std::string Decoded(const LineProcessor& processor) {
    const std::string bytes = AsString(processor.textData());
    // A text without room for the two closing bytes comes back in angle brackets, so it fails the
    // comparison visibly instead of making substr() throw on a wrapped-around position.
    if (bytes.size() < 2) return "<" + bytes + ">";
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x8B\0", 2));
    return bytes.substr(0, bytes.size() - 2);
}

struct DecodeCase {
    const char* name;
    std::string raw;
    std::uint32_t kind;
    std::uint32_t tag;
    float distance;
    std::string text;
};

// Tags count from 0x8D: 0x94 gives 7, and 0x90 after 0x8C gives 3. A distance byte holds tenths,
// so 0x0F is 1.5; 0xFF announces two bytes, low one first, so 0x2C 0x01 is 300, or 30.0. Other
// codes lose their top bit and gain a space: 0xA1 becomes 0x21, an exclamation mark. A literal has
// to be split after an escape when the next letter, such as B, would be read as a hex digit.
const DecodeCase kTaggedCases[] = {
    {"plain text", "Turn left", kKindText, kNoTag, 0.0f, "Turn left"},
    {"own-link tag",
     "\x8D"
     "Left",
     kKindOwnLink, 0, 0.0f, "Left"},
    {"own-link tag 7",
     "\x94"
     "Right",
     kKindOwnLink, 7, 0.0f, "Right"},
    {"next-link tag",
     "\x8C\x90"
     "Exit",
     kKindNextLink, 3, 0.0f, "Exit"},
    {"next-link code without a tag byte",
     "\x8C"
     "AExit",
     kKindNextLink, kNoTag, 0.0f, "Exit"},
    {"instruction start",
     "\x82"
     "Go",
     kKindInstruction, kNoTag, 0.0f, "Go"},
    {"short distance",
     "\x89\x0F"
     "Town",
     kKindDistance, kNoTag, 1.5f, "Town"},
    {"wide distance", std::string("\x89\xFF\x2C\x01", 4), kKindDistance, kNoTag, 30.0f, ""},
    {"text code after a distance",
     "\x89\x05\x8A"
     "X",
     kKindText, kNoTag, 0.5f, "X"},
    {"token and column skip kept",
     "A\x85\x01\x80\x03"
     "B",
     kKindText, kNoTag, 0.0f,
     "A\x85\x01\x80\x03"
     "B"},
    {"literal kept with its byte",
     "\x83\xE9"
     "t\x83\x8B",
     kKindText, kNoTag, 0.0f,
     "\x83\xE9"
     "t\x83\x8B"},
    {"other codes become a character and a space",
     "\x84"
     "A\xA1",
     kKindText, kNoTag, 0.0f, "\x04 A! "},
    {"line feed dropped", "A\nB", kKindText, kNoTag, 0.0f, "AB"},
};

// A new processor for each case keeps one line's tag or distance from hiding a missing value in
// the next.
TEST(TaggedLineProcessor, DecodesKindsTagsDistancesAndText) {
    for (const auto& c : kTaggedCases) {
        SCOPED_TRACE(c.name);
        TaggedLineProcessor processor;
        ASSERT_TRUE(processor.process(Line(c.raw)));
        EXPECT_TRUE(processor.isValid());
        EXPECT_EQ(processor.kind(), c.kind);
        EXPECT_EQ(processor.tag(), c.tag);
        EXPECT_FLOAT_EQ(processor.distance(), c.distance);
        EXPECT_EQ(Decoded(processor), c.text);
        EXPECT_EQ(processor.roadLabelText(), "");
        EXPECT_FALSE(processor.hasRoadLabel());
    }
}

// The byte 0x81 makes the line a marker even after an X, and neither X nor Y reaches the text.
// After a marker, textData() is therefore not that line's own text.
TEST(TaggedLineProcessor, MarkerLineKeepsThePreviousText) {
    TaggedLineProcessor processor;
    processor.process(Line("Before"));
    ASSERT_TRUE(processor.process(Line("X\x81Y")));
    EXPECT_EQ(processor.kind(), kKindMarker);
    EXPECT_EQ(Decoded(processor), "Before");
}

// The first line leaves the own-link kind and tag 0 behind, so the checks show that a failed
// process() clears old values. Tag 0 is a real tag, hence the separate kNoTag.
TEST(TaggedLineProcessor, EmptyLineFailsAndResets) {
    TaggedLineProcessor processor;
    processor.process(
        Line("\x8D"
             "Left"));
    EXPECT_FALSE(processor.process(TextData()));
    EXPECT_FALSE(processor.isValid());
    EXPECT_EQ(processor.kind(), 0u);
    EXPECT_EQ(processor.tag(), kNoTag);
}

TEST(LineProcessor, LongLinesAreCutAtTheLineBuffer) {
    const std::string longText(200, 'a');
    // A two-byte code that would straddle the limit is left out whole.
    const std::string straddling = std::string(78, 'b') + "\x85\x01" + "c";
    // After 78 letters the code needs places 79 and 80. With one place free it is dropped while
    // the one-byte c still fits, so the size must come out at exactly kMaxDecoded.
    for (const std::string& raw : {longText, straddling}) {
        TaggedLineProcessor tagged;
        CodedLineProcessor coded;
        for (LineProcessor* processor : {static_cast<LineProcessor*>(&tagged), static_cast<LineProcessor*>(&coded)}) {
            ASSERT_TRUE(processor->process(Line(raw)));
            const std::string text = Decoded(*processor);
            EXPECT_EQ(text.size(), LineProcessor::kMaxDecoded);
            EXPECT_EQ(text.find('\x85'), std::string::npos);
        }
    }
}

// Bytes() replaces Line() here, so nothing but the length ends these inputs. Decoded() still looks
// for the closing bytes, which shows that the processors add them. The third input has one of a
// wide distance's two value bytes, and it goes with its code.
TEST(LineProcessor, TextWithoutEndCodeEndsWithItsBytes) {
    // A code whose operand is missing ends the line.
    for (const std::string raw : {"AB\x85", "AB\x80", "AB\x89\xFF\x01", "AB\x83"}) {
        TaggedLineProcessor tagged;
        CodedLineProcessor coded;
        for (LineProcessor* processor : {static_cast<LineProcessor*>(&tagged), static_cast<LineProcessor*>(&coded)}) {
            ASSERT_TRUE(processor->process(Bytes(raw)));
            EXPECT_EQ(Decoded(*processor), "AB");
        }
    }
}

// Here 0x81 and the character after it choose the kind. A distance later in the line overrides an
// at sign but not an X, whose line still reports 0.5. A code that is not kept drops the rest of
// its line, not what came before, so Ab survives. 0x82 and 0x8C have no meaning of their own here:
// 0x82 becomes 0x02 and a space.
const DecodeCase kCodedCases[] = {
    {"plain text", "Turn left", kKindText, kNoTag, 0.0f, "Turn left"},
    {"distance without code",
     "\x89\x14"
     "Town",
     kKindDistance, kNoTag, 2.0f, "Town"},
    {"at sign with distance",
     "\x81@\x89\x14"
     "Town",
     kKindDistance, kNoTag, 2.0f, "Town"},
    {"at sign without distance", "\x81@Town", kKindAtPlain, kNoTag, 0.0f, "Town"},
    {"road label line", "\x81*A40 rest", kKindRoadLabel, kNoTag, 0.0f, "rest"},
    {"code T", "\x81TJunction", kKindCodeT, kNoTag, 0.0f, "Junction"},
    {"code D",
     "\x81"
     "Dx",
     kKindCodeD, kNoTag, 0.0f, "x"},
    {"code E",
     "\x81"
     "Ex",
     kKindCodeE, kNoTag, 0.0f, "x"},
    {"code N", "\x81Nx", kKindCodeN, kNoTag, 0.0f, "x"},
    {"code S", "\x81Sx", kKindCodeS, kNoTag, 0.0f, "x"},
    {"code X",
     "\x81X\x89\x05"
     "Exit",
     kKindCodeX, kNoTag, 0.5f, "Exit"},
    {"unkept code skips the line", "\x81QSome text", kKindText, kNoTag, 0.0f, ""},
    {"unkept code after text keeps the text", "Ab\x81Qcd", kKindText, kNoTag, 0.0f, "Ab"},
    {"distance before an unkept code", "\x89\x05\x81Qx", kKindDistance, kNoTag, 0.5f, ""},
    {"command other than O", "\x81!Zzz", kKindText, kNoTag, 0.0f, ""},
    {"command O with other letter", "\x81!OX", 0, kNoTag, 0.0f, "OX"},
    {"label mode off", "\x81!OF", kKindLabelModeOff, kNoTag, 0.0f, "OF"},
    {"code character missing", "ab\x81", kKindText, kNoTag, 0.0f, "ab"},
    {"other codes",
     "\x82\x8C"
     "a",
     kKindText, kNoTag, 0.0f, "\x02 \x0C a"},
    {"label cut at the end code", "\x81*A4", kKindRoadLabel, kNoTag, 0.0f, ""},
};

TEST(CodedLineProcessor, DecodesCodesOutsideLabelMode) {
    for (const auto& c : kCodedCases) {
        SCOPED_TRACE(c.name);
        CodedLineProcessor processor;
        ASSERT_TRUE(processor.process(Line(c.raw)));
        EXPECT_EQ(processor.kind(), c.kind);
        EXPECT_FLOAT_EQ(processor.distance(), c.distance);
        EXPECT_EQ(Decoded(processor), c.text);
        EXPECT_FALSE(processor.labelMode());
    }
}

TEST(CodedLineProcessor, UnkeptCodeLineHasNoText) {
    CodedLineProcessor processor;
    processor.process(Line("\x81QSome text"));
    EXPECT_FALSE(processor.hasText());
    processor.process(Line("Some text"));
    EXPECT_TRUE(processor.hasText());
}

// This label keeps its closing space, unlike the labels split off in label mode.
TEST(CodedLineProcessor, RoadLabelFromStarLine) {
    CodedLineProcessor processor;
    processor.process(Line("\x81*M25 "));
    EXPECT_TRUE(processor.hasRoadLabel());
    EXPECT_EQ(processor.roadLabelText(), "M25 ");
    processor.process(Line("plain"));
    EXPECT_FALSE(processor.hasRoadLabel()) << "a reset empties the label";
}

// The steps share one processor and depend on their order: the A40 line that is split in the
// second step passes through whole once the OF line has come.
TEST(CodedLineProcessor, LabelModeSplitsLabelsUntilSwitchedOff) {
    struct Step {
        std::string raw;
        std::uint32_t kind;
        std::string label;
        std::string text;
        bool labelMode;
    };
    // In label mode the first ten columns are the label, less trailing spaces: A40 and seven
    // spaces make ten, and ABCDEFGHIJKLMN is cut after J. A column skip ends the label whether it
    // lands on ten (3 + 7) or beyond (5 + 6). An at sign counts as labelled when the label is not
    // empty, but a distance outranks it. D loses its whole line in this mode; X is still decoded.
    const std::vector<Step> steps = {
        {"\x81!ON", kKindLabelModeOn, "", "ON", true},
        {"A40       Town", kKindText, "A40", "Town", true},
        {"A40"
         "\x80\x07"
         "Town",
         kKindText, "A40", "Town", true},
        {"\x81@B1234"
         "\x80\x06"
         "Village",
         kKindAtWithLabel, "B1234", "Village", true},
        {"\x81@"
         "\x80\x0A"
         "Road",
         kKindAtPlain, "", "Road", true},
        {"\x81@\x89\x0A"
         "M1        Leeds",
         kKindDistance, "M1", "Leeds", true},
        {"\x81"
         "D"
         "kept only outside label mode",
         kKindText, "", "", true},
        {"\x81X"
         "A1        North",
         kKindCodeX, "A1", "North", true},
        {"ABCDEFGHIJKLMN", kKindText, "ABCDEFGHIJ", "KLMN", true},
        {"short", kKindText, "short", "", true},
        {"\x81!OF", kKindLabelModeOff, "", "OF", false},
        {"A40       Town", kKindText, "", "A40       Town", false},
    };
    CodedLineProcessor processor;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.raw);
        ASSERT_TRUE(processor.process(Line(step.raw)));
        EXPECT_EQ(processor.kind(), step.kind);
        EXPECT_EQ(processor.roadLabelText(), step.label);
        EXPECT_EQ(Decoded(processor), step.text);
        EXPECT_EQ(processor.labelMode(), step.labelMode);
    }
}

// Label mode must survive reset(), since the lines after an ON line depend on it, but a clone does
// not inherit it. In label mode the A40 line would give the clone a label.
TEST(CodedLineProcessor, CloneStartsOutsideLabelMode) {
    CodedLineProcessor processor;
    processor.process(Line("\x81!ON"));
    ASSERT_TRUE(processor.labelMode());
    processor.reset();
    EXPECT_TRUE(processor.labelMode()) << "a reset keeps label mode";
    const auto clone = processor.clone();
    clone->process(Line("A40       Town"));
    EXPECT_FALSE(clone->hasRoadLabel());
    EXPECT_NE(dynamic_cast<CodedLineProcessor*>(clone.get()), nullptr);
}

}  // namespace
}  // namespace tarvo
