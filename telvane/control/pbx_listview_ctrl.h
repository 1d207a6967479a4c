#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "telvane/automation/unknown.h"
#include "telvane/control/control_state.h"
#include "telvane/window/pbx_list_owner.h"

namespace telvane {

class PBXListCtrl;

// The call-list control that a host places on its console: it hosts the
// call-list window and offers the 22 dispatch methods, as C++ members and
// late-bound through Invoke, and fires its four events to the connected
// sinks synchronously, from inside the call or tick that causes them.
//
// Texts arrive as narrow UTF-8 strings; a null text is the empty text. The
// rows, the idle timeout and the no-trunk-pickup flag are process-wide and
// shared with every other control in the process. Destroying the control
// clears the rows. A sink may destroy the control or clear the list from
// inside an event; the control stops work on the spot when it is destroyed.
class CPBXlistviewCtrl : public QWidget, private PBXListOwner {
    Q_OBJECT

public:
    static constexpr int kListChildId = 211;
    static constexpr int kInitialWidth = 400;   // pixels
    static constexpr int kInitialHeight = 140;  // pixels
    static constexpr int kKeyboardGridTicks = 100;
    static constexpr int kMinimumReportedWidth = 30;  // pixels, GetColumnWidths

    explicit CPBXlistviewCtrl(QWidget* parent = nullptr);
    ~CPBXlistviewCtrl() override;

    void ItemEvent(std::int16_t status, std::int16_t priority, const char* extNo, const char* trunk,
                   const char* identity);
    void ClearList();
    void SetIdleShrinkDelay(std::int16_t delay);
    void KBSelStart();
    void KBSelUp();
    void KBSelDown();
    void KBSelFinish(bool escape);
    bool IsPickupAble(const char* trunkId);
    void IdentityUpdate(const char* cliNumber, const char* newIdent);
    void Resize(std::int16_t width, std::int16_t height);
    bool AnyRinging();
    void SetColumnWidths(std::int16_t col0, std::int16_t col1, std::int16_t col2);
    void GetColumnWidths(std::int16_t* col0, std::int16_t* col1, std::int16_t* col2);
    void SetRingingTimeout(std::int16_t timeout);
    bool ItemEventAnyRinging(std::int16_t status, std::int16_t priority, const char* extNo, const char* trunk,
                             const char* identity);
    void SetThisExtension(const char* extNum);
    void ThisExtensionRinging();
    void SetNoTrunkPickup(bool noTrunkPickup);
    void SetIdleTimeout(std::int16_t timeout);
    void IdentityPriorityUpdate(const char* cliNumber, const char* newIdent, std::int16_t newPriority);
    void SetSimpleMode();
    void SetTrunkLabel(const char* trunkId, const char* trunkLabel);

    // Late binding: a method by its dispatch identifier, or its identifier
    // by name. kMemberNotFound, kBadParamCount, kTypeMismatch or
    // kUnknownName for calls the interface does not have; kOutOfMemory when
    // memory runs out. A BOOL result is -1 or 0.
    automation::HRESULT Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                               automation::Variant* result);
    static automation::HRESULT GetIDsOfNames(const char* name, automation::DispId* dispId);

    // Event sinks: any object offering IDispatch or the event interface.
    automation::HRESULT Advise(automation::IUnknown* sink, std::uint32_t* cookie);
    automation::HRESULT Unadvise(std::uint32_t cookie);

    // Persistent state: the extent, the settings given through the methods
    // above and the rows this window shows, top first.
    ControlState SaveState() const;
    // Replaces all of it, then tracks the all-idle state as after an event.
    // The rows are process-wide, so loading replaces every row in the
    // process, as ClearList does. The state is taken as decoded: extent in
    // range, no two rows with one trunk.
    void LoadState(const ControlState& state);

    // The Properties verb: a frame with the control's one property page,
    // shown without blocking; a second call brings the same frame forward.
    void ShowPropertyPages();
    QDialog* PropertyFrame() const { return m_propertyFrame; }

    PBXListCtrl* ListWindow() const { return m_list; }

private:
    struct Sink {
        std::uint32_t cookie;
        automation::IDispatch* dispatch;
    };

    void ExtFireTrunkItemClick(const std::string& trunk) override;
    void ExtFireAllIdleShrink() override;
    void ExtFireNoLongerIdleExpand() override;
    void ExtFireTimeoutNotification(std::int16_t timeoutType, const std::string& trunk) override;
    void FireEvent(automation::DispId dispId, const std::vector<automation::Variant>& args);
    void MoveArrow(int from, int step);
    automation::HRESULT Dispatch(automation::DispId dispId, std::vector<automation::Variant>& args,
                                 automation::Variant* result);

    PBXListCtrl* m_list;
    QPointer<QDialog> m_propertyFrame;
    std::vector<Sink> m_sinks;
    std::uint32_t m_nextCookie = 1;
};

}  // namespace telvane
