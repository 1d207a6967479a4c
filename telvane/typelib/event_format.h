#pragma once

#include <string>
#include <vector>

#include "telvane/automation/hresult.h"
#include "telvane/automation/unknown.h"
#include "telvane/automation/variant.h"

namespace telvane {

// One event of the control's event interface as one readable line: the
// event's name, then each argument after a space ("TimeoutNotification 1 31",
// "AllIdleShrink"). Hosts log it and tests compare it, so both read events
// the same way.
//
// kMemberNotFound for an identifier the event interface does not have;
// kBadParamCount or kTypeMismatch for arguments that do not fit the event.
// `line` is written only on success.
automation::HRESULT FormatEvent(automation::DispId dispId, const std::vector<automation::Variant>& args,
                                std::string& line);

}  // namespace telvane
