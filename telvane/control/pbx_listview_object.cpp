#include "telvane/control/pbx_listview_object.h"

#include <new>

#include "telvane/automation/registry.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {

using automation::Guid;
using automation::HRESULT;

namespace {

// The control's one connection point, for its event interface.
class EventConnectionPoint : public automation::ComObject<automation::IConnectionPoint> {
public:
    explicit EventConnectionPoint(PBXlistviewObject* owner) : m_owner(owner) { m_owner->AddRef(); }

    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) {
            return automation::kNullPointer;
        }
        if (iid == automation::kIidIUnknown || iid == automation::kIidIConnectionPoint) {
            *object = static_cast<automation::IConnectionPoint*>(this);
            AddRef();
            return automation::kOk;
        }
        *object = nullptr;
        return automation::kNoInterface;
    }

    HRESULT Advise(automation::IUnknown* sink, std::uint32_t* cookie) override {
        CPBXlistviewCtrl* control = m_owner->Control();
        return control != nullptr ? control->Advise(sink, cookie) : automation::kUnexpected;
    }

    HRESULT Unadvise(std::uint32_t cookie) override {
        CPBXlistviewCtrl* control = m_owner->Control();
        return control != nullptr ? control->Unadvise(cookie) : automation::kUnexpected;
    }

private:
    ~EventConnectionPoint() override { m_owner->Release(); }

    PBXlistviewObject* m_owner;
};

}  // namespace

PBXlistviewObject::PBXlistviewObject() : m_control(new CPBXlistviewCtrl()) {}

PBXlistviewObject::~PBXlistviewObject() { delete m_control.data(); }

HRESULT PBXlistviewObject::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) {
        return automation::kNullPointer;
    }
    if (iid == automation::kIidIUnknown || iid == automation::kIidIDispatch || iid == kIidDPBXlistview) {
        *object = static_cast<automation::IDispatch*>(this);
    } else if (iid == automation::kIidIConnectionPointContainer) {
        *object = static_cast<automation::IConnectionPointContainer*>(this);
    } else if (iid == automation::kIidIWidgetObject) {
        *object = static_cast<automation::IWidgetObject*>(this);
    } else {
        *object = nullptr;
        return automation::kNoInterface;
    }
    AddRef();
    return automation::kOk;
}

HRESULT PBXlistviewObject::GetIDsOfNames(const char* name, automation::DispId* dispId) {
    if (!m_typeLibraryLoaded) {
        std::string helpString;
        if (automation::Failed(automation::Registry().ReadDefault(TypeLibraryKey(), helpString))) {
            return automation::kLibraryNotRegistered;
        }
        m_typeLibraryLoaded = true;
    }
    return CPBXlistviewCtrl::GetIDsOfNames(name, dispId);
}

HRESULT PBXlistviewObject::Invoke(automation::DispId dispId, std::vector<automation::Variant>& args,
                                  automation::Variant* result) {
    if (m_control == nullptr) {
        return automation::kUnexpected;
    }
    AddRef();
    const HRESULT invoked = m_control->Invoke(dispId, args, result);
    Release();
    return invoked;
}

HRESULT PBXlistviewObject::DoVerb(std::int32_t verb) {
    if (m_control == nullptr) {
        return automation::kUnexpected;
    }
    if (verb != automation::kVerbProperties) {
        return automation::kNotImplemented;
    }
    m_control->ShowPropertyPages();
    return automation::kOk;
}

HRESULT PBXlistviewObject::FindConnectionPoint(const Guid& iid, automation::IConnectionPoint** point) {
    if (point == nullptr) {
        return automation::kNullPointer;
    }
    *point = nullptr;
    if (iid != kIidDPBXlistviewEvents) {
        return automation::kNoConnection;
    }
    *point = new (std::nothrow) EventConnectionPoint(this);
    return *point != nullptr ? automation::kOk : automation::kOutOfMemory;
}

}  // namespace telvane
