#pragma once

#include <functional>
#include <string>
#include <vector>

#include "telvane/automation/com_object.h"
#include "telvane/automation/unknown.h"

namespace telvane::console {

// Receives the control's events through its connection point and hands each
// on as one readable line ("TimeoutNotification 1 31").
class ConsoleEventSink : public automation::ComObject<automation::IDispatch> {
public:
    explicit ConsoleEventSink(std::function<void(const std::string&)> log);

    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override;
    automation::HRESULT GetIDsOfNames(const char* name, automation::DispId* dispId) override;
    automation::HRESULT Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                               automation::Variant* result) override;

private:
    ~ConsoleEventSink() override = default;

    std::function<void(const std::string&)> m_log;
};

}  // namespace telvane::console
