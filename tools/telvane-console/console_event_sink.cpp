/*
 * Turns each event the control fires into one line of text for the log function given at
 * construction. The control asks for an interface, gets the dispatch interface and then fires
 * through Invoke.
 */
#include "tools/telvane-console/console_event_sink.h"

#include <utility>

#include "telvane/typelib/event_format.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane::console {

using automation::HRESULT;

ConsoleEventSink::ConsoleEventSink(std::function<void(const std::string&)> log) : m_log(std::move(log)) {}

HRESULT ConsoleEventSink::QueryInterface(const automation::Guid& iid, void** object) {
    if (object == nullptr) {
        return automation::kNullPointer;
    }
    // The event interface has no pointer of its own: all three identifiers get the same dispatch
    // pointer.
    if (iid == automation::kIidIUnknown || iid == automation::kIidIDispatch || iid == kIidDPBXlistviewEvents) {
        *object = static_cast<automation::IDispatch*>(this);
        // The caller owns this reference and must release it.
        AddRef();
        return automation::kOk;
    }
    *object = nullptr;
    return automation::kNoInterface;
}

HRESULT ConsoleEventSink::GetIDsOfNames(const char*, automation::DispId*) { return automation::kNotImplemented; }

HRESULT ConsoleEventSink::Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                                 automation::Variant*) {
    std::string line;
    // An event that cannot be formatted is not logged, and its failure code goes back to whoever
    // fired it.
    if (const HRESULT formatted = FormatEvent(dispId, args, line); automation::Failed(formatted)) {
        return formatted;
    }
    m_log(line);
    return automation::kOk;
}

}  // namespace telvane::console
