#include "console_event_sink.h"

#include <utility>

#include "automation/type_info.h"
#include "telvane_type_library.h"

namespace telvane::console {

using automation::HRESULT;

ConsoleEventSink::ConsoleEventSink(std::function<void(const std::string&)> log) : m_log(std::move(log)) {}

HRESULT ConsoleEventSink::QueryInterface(const automation::Guid& iid, void** object) {
    if (object == nullptr) {
        return automation::kNullPointer;
    }
    if (iid == automation::kIidIUnknown || iid == automation::kIidIDispatch || iid == kIidDPBXlistviewEvents) {
        *object = static_cast<automation::IDispatch*>(this);
        AddRef();
        return automation::kOk;
    }
    *object = nullptr;
    return automation::kNoInterface;
}

HRESULT ConsoleEventSink::GetIDsOfNames(const char*, automation::DispId*) { return automation::kNotImplemented; }

HRESULT ConsoleEventSink::Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                                 automation::Variant*) {
    const automation::MethodInfo* event = DPBXlistviewEventsInterface().FindMethod(dispId);
    if (event == nullptr) {
        return automation::kMemberNotFound;
    }
    if (const HRESULT checked = automation::CheckArguments(*event, args); automation::Failed(checked)) {
        return checked;
    }
    std::string line = event->name;
    for (const automation::Variant& arg : args) {
        line += ' ';
        line += arg.GetType() == automation::Variant::Type::Text ? arg.AsText() : std::to_string(arg.AsI2());
    }
    m_log(line);
    return automation::kOk;
}

}  // namespace telvane::console
