#pragma once

#include <cstdint>
#include <string>

namespace telvane {

// What a call-list window reports to the control that holds it. Each call
// fires the named event synchronously. The receiver may destroy the window or
// clear the rows from inside any of these calls; the window checks for that
// before it goes on.
class PBXListOwner {
public:
    // The operator picked the arrow row (a click or the keyboard's finish).
    virtual void ExtFireTrunkItemClick(const std::string& trunk) = 0;
    // The list has stayed all idle for the shrink delay.
    virtual void ExtFireAllIdleShrink() = 0;
    // A row stopped being idle after the list was all idle.
    virtual void ExtFireNoLongerIdleExpand() = 0;
    // Rows timed out in one tick; type 1 ringing or held, 2 idle. Carries the
    // last row that timed out.
    virtual void ExtFireTimeoutNotification(std::int16_t timeoutType, const std::string& trunk) = 0;

protected:
    ~PBXListOwner() = default;
};

}  // namespace telvane
