// Each manoeuvre's English sentence: every type with its modifiers, with a
// road's name and without, a roundabout's exits as ordinals, the compass
// point a departure heads to at the boundaries between points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/serve/manoeuvre_text.h"

namespace tarvo::cli {
namespace {

// Builds a manoeuvre from the fields the sentences are checked against. The defaults suit most
// cases: exit 0 stands for no exit number, and bearing 0 is north, which matters just for a
// departure.
Manoeuvre Made(const std::string& type, const std::string& modifier, const std::string& name, unsigned exit = 0,
               double bearingAfter = 0.0) {
    Manoeuvre m;
    m.type = type;
    m.modifier = modifier;
    m.name = name;
    m.exit = exit;
    m.bearingAfter = bearingAfter;
    return m;
}

// Without a name the part about the road is dropped. "turn" goes onto a road while "continue"
// stays on it, so the same modifier gives different words. An arrival names the destination and
// not its road. A roundabout's sentence does not mention the modifier, and exit 0 leaves out the
// ordinal. Ramps and merges shorten "slight left" to "left".
TEST(ManoeuvreTextTest, EachManoeuvreIsOneSentence) {
    struct Case {
        Manoeuvre manoeuvre;
        std::string destination;
        std::string sentence;
    };
    // In the last case the literals are split after \xE7 because a hex escape takes in every hex
    // digit that follows, and the letter "a" is one.
    const std::vector<Case> cases{
        {Made("depart", "", "Carrer Major", 0, 0), "", "Head north on Carrer Major"},
        {Made("depart", "", "", 0, 90), "", "Head east"},
        {Made("arrive", "", "CG-1"), "Canillo", "Arrive at Canillo"},
        {Made("arrive", "", "CG-1"), "", "Arrive"},
        {Made("turn", "left", "CG-1"), "", "Turn left onto CG-1"},
        {Made("turn", "right", ""), "", "Turn right"},
        {Made("turn", "slight right", "CG-2"), "", "Make a slight right onto CG-2"},
        {Made("turn", "sharp left", "CG-2"), "", "Make a sharp left onto CG-2"},
        {Made("turn", "straight", "Carrer Nou"), "", "Go straight onto Carrer Nou"},
        {Made("turn", "uturn", ""), "", "Make a U-turn"},
        {Made("continue", "left", "CG-3"), "", "Turn left to stay on CG-3"},
        {Made("continue", "slight right", "CG-3"), "", "Make a slight right to stay on CG-3"},
        {Made("continue", "sharp right", ""), "", "Make a sharp right"},
        {Made("continue", "uturn", "CG-3"), "", "Make a U-turn and continue on CG-3"},
        {Made("continue", "straight", "CG-3"), "", "Continue on CG-3"},
        {Made("new name", "straight", "Avinguda Meritxell"), "", "Continue onto Avinguda Meritxell"},
        {Made("new name", "straight", ""), "", "Continue straight"},
        {Made("new name", "slight left", "CG-4"), "", "Continue slightly left onto CG-4"},
        {Made("new name", "left", "CG-4"), "", "Continue left onto CG-4"},
        {Made("roundabout", "straight", "CG-1", 2), "", "Enter the roundabout and take the 2nd exit onto CG-1"},
        {Made("roundabout", "right", "", 1), "", "Enter the roundabout and take the 1st exit"},
        {Made("roundabout", "left", "CG-1", 0), "", "Enter the roundabout onto CG-1"},
        {Made("on ramp", "slight right", "CG-2"), "", "Take the ramp on the right onto CG-2"},
        {Made("on ramp", "straight", ""), "", "Take the ramp"},
        {Made("off ramp", "slight left", "N-22"), "", "Take the exit on the left onto N-22"},
        {Made("merge", "slight left", "CG-2"), "", "Merge left onto CG-2"},
        {Made("merge", "straight", "CG-2"), "", "Merge onto CG-2"},
        // A name keeps its bytes: Windows-1252 in, Windows-1252 out.
        {Made("turn", "left",
              "Pla\xE7"
              "a"),
         "",
         "Turn left onto Pla\xE7"
         "a"},
    };
    for (const Case& c : cases) {
        // The expected sentence labels the case, as the table has no separate names.
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(ManoeuvreText(c.manoeuvre, c.destination), c.sentence);
    }
}

TEST(ManoeuvreTextTest, ExitsAreOrdinals) {
    // The last two digits are decisive for 11 and 12, whatever the last digit says: 111 ends in 11
    // and is "111th", while 21 ends in 21 and becomes "21st".
    const std::vector<std::pair<unsigned, std::string>> cases{{3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                              {13, "13th"}, {21, "21st"}, {22, "22nd"}, {111, "111th"}};
    for (const auto& [exit, ordinal] : cases) {
        EXPECT_EQ(ManoeuvreText(Made("roundabout", "left", "", exit), ""),
                  "Enter the roundabout and take the " + ordinal + " exit");
    }
}

// The sectors are uneven. North runs from 340 through 0 to 20, both ends included, and northeast
// fills the 50 degrees up to east at 70. So 21 is already northeast, although it is closer to 0
// than to 45. Four sectors of 40 and four of 50 make up the 360 degrees.
TEST(ManoeuvreTextTest, ADepartureHeadsToTheNearestOfEightPoints) {
    // North and the other main points take 40 degrees with their ends, the
    // points between the rest.
    const std::vector<std::pair<double, std::string>> cases{
        {0, "north"},       {20, "north"},      {21, "northeast"}, {69, "northeast"},  {70, "east"},   {110, "east"},
        {111, "southeast"}, {160, "south"},     {200, "south"},    {201, "southwest"}, {250, "west"},  {290, "west"},
        {291, "northwest"}, {339, "northwest"}, {340, "north"},    {359, "north"},     {360, "north"}, {-90, "west"},
    };
    for (const auto& [bearing, point] : cases) {
        SCOPED_TRACE(bearing);
        // With an empty name the sentence ends after the compass point, so the comparison covers
        // nothing but the direction.
        EXPECT_EQ(ManoeuvreText(Made("depart", "", "", 0, bearing), ""), "Head " + point);
    }
}

}  // namespace
}  // namespace tarvo::cli
