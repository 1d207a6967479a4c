/*
 * Turns an event identifier and its arguments into a line of text, once both have been checked
 * against the event interface's description in the type library.
 */
#include "telvane/typelib/event_format.h"

#include "telvane/automation/type_info.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {

automation::HRESULT FormatEvent(automation::DispId dispId, const std::vector<automation::Variant>& args,
                                std::string& line) {
    const automation::MethodInfo* event = DPBXlistviewEventsInterface().FindMethod(dispId);
    if (event == nullptr) {
        return automation::kMemberNotFound;
    }
    if (const automation::HRESULT checked = automation::CheckArguments(*event, args); automation::Failed(checked)) {
        return checked;
    }
    std::string text = event->name;
    for (const automation::Variant& arg : args) {
        text += ' ';
        // CheckArguments has matched the arguments to the event's parameters, which are declared
        // only as Text or I2, so whatever is not Text can be read as I2.
        text += arg.GetType() == automation::Variant::Type::Text ? arg.AsText() : std::to_string(arg.AsI2());
    }
    line = std::move(text);
    return automation::kOk;
}

}  // namespace telvane
