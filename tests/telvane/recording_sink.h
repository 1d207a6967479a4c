#pragma once

#include <functional>
#include <string>
#include <vector>

#include "telvane/automation/com_object.h"
#include "telvane/automation/unknown.h"
#include "telvane/typelib/event_format.h"

namespace telvane {

// An event sink for the control's tests: records each event as its line
// ("TimeoutNotification 1 31"), or "malformed event N" when the event does
// not fit the event interface. `onEvent` runs inside each well-formed event,
// so a test can act from within a handler as a host would.
class RecordingSink : public automation::ComObject<automation::IDispatch> {
public:
    std::vector<std::string> events;
    std::function<void()> onEvent;

    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override {
        if (iid == automation::kIidIUnknown || iid == automation::kIidIDispatch) {
            *object = static_cast<automation::IDispatch*>(this);
            AddRef();
            return automation::kOk;
        }
        *object = nullptr;
        return automation::kNoInterface;
    }

    automation::HRESULT GetIDsOfNames(const char*, automation::DispId*) override { return automation::kNotImplemented; }

    automation::HRESULT Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                               automation::Variant*) override {
        std::string line;
        if (automation::Failed(FormatEvent(dispId, args, line))) {
            events.push_back("malformed event " + std::to_string(dispId));
            return automation::kOk;
        }
        events.push_back(line);
        if (onEvent) {
            onEvent();
        }
        return automation::kOk;
    }

private:
    ~RecordingSink() override = default;
};

}  // namespace telvane
