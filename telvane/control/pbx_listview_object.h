#pragma once

#include <QPointer>

#include "telvane/automation/com_object.h"
#include "telvane/automation/unknown.h"
#include "telvane/control/module_lock.h"
#include "telvane/control/pbx_listview_ctrl.h"

namespace telvane {

// The automation face of one call-list control: what the class factory
// hands out. Hosts save and load the control's state (ControlState) through
// IPersistStream. It owns the control's widget until the host's windows take it
// over; when the widget has been destroyed, every call answers kUnexpected.
// The object keeps itself alive through each call, so a sink may release
// the last reference from inside an event without pulling the object away.
class PBXlistviewObject : public automation::ComObject<automation::IDispatch, automation::IConnectionPointContainer,
                                                       automation::IWidgetObject, automation::IPersistStream> {
public:
    // Control status bits a container reads: set client site first, simple
    // frame, inside-out, cannot link inside, recompose on resize.
    static constexpr std::uint32_t kMiscStatus = 0x30091;

    PBXlistviewObject();

    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override;
    automation::HRESULT GetIDsOfNames(const char* name, automation::DispId* dispId) override;
    automation::HRESULT Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                               automation::Variant* result) override;
    automation::HRESULT FindConnectionPoint(const automation::Guid& iid, automation::IConnectionPoint** point) override;
    QWidget* Widget() override { return m_control.data(); }
    std::uint32_t MiscStatus() override { return kMiscStatus; }
    automation::HRESULT DoVerb(std::int32_t verb) override;
    automation::HRESULT GetClassID(automation::Guid* clsid) override;
    automation::HRESULT Save(std::vector<std::uint8_t>& bytes) override;
    automation::HRESULT Load(const std::uint8_t* bytes, std::size_t size) override;

    CPBXlistviewCtrl* Control() const { return m_control.data(); }

private:
    ~PBXlistviewObject() override;

    QPointer<CPBXlistviewCtrl> m_control;
    // Names are looked up in the registered type library, version 1.5;
    // once found it stays cached for the object's lifetime.
    bool m_typeLibraryLoaded = false;
    ModuleLock::Holder m_moduleLock;
};

}  // namespace telvane
