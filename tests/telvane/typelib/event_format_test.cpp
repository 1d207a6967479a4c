/*
 * Feeds FormatEvent a table of event ids and arguments and checks both the result code and the
 * text written. A fitting call gives the event name and then each argument after a space; a
 * refused one gives its own error code and no text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "telvane/automation/hresult.h"
#include "telvane/automation/variant.h"
#include "telvane/typelib/event_format.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {
namespace {

using automation::Variant;

TEST(FormatEventTest, WritesTheEventNameAndEachArgumentOrRefusesWhatDoesNotFit) {
    struct Case {
        const char* name;
        automation::DispId dispId;
        std::vector<Variant> args;
        automation::HRESULT expected;
        const char* line;  // when expected is kOk
    };
    // An empty text still gets its separating space, so -1 with "" ends in "-1 ".
    const Case cases[] = {
        {"text argument", dispid::kTrunkItemClick, {Variant::Text("33")}, automation::kOk, "TrunkItemClick 33"},
        {"no argument", dispid::kAllIdleShrink, {}, automation::kOk, "AllIdleShrink"},
        {"number then text",
         dispid::kTimeoutNotification,
         {Variant::I2(2), Variant::Text("7")},
         automation::kOk,
         "TimeoutNotification 2 7"},
        {"negative number",
         dispid::kTimeoutNotification,
         {Variant::I2(-1), Variant::Text("")},
         automation::kOk,
         "TimeoutNotification -1 "},
        {"unknown event", 9, {}, automation::kMemberNotFound, nullptr},
        {"missing argument", dispid::kTrunkItemClick, {}, automation::kBadParamCount, nullptr},
        {"number for a text", dispid::kTrunkItemClick, {Variant::I2(33)}, automation::kTypeMismatch, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset text shows whether a refused call wrote to the string: cases with a null line
        // expect "untouched" to survive.
        std::string line = "untouched";
        EXPECT_EQ(FormatEvent(c.dispId, c.args, line), c.expected);
        EXPECT_EQ(line, c.line != nullptr ? c.line : "untouched");
    }
}

}  // namespace
}  // namespace telvane
