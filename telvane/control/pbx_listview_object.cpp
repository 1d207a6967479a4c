/*
 * Wraps one CPBXlistviewCtrl widget as a reference-counted object that a host reaches through
 * interfaces for late-bound calls, verbs, saved state and event connections. Methods that work on
 * the widget return kUnexpected when m_control is null, and otherwise hand the work over to it.
 * Invoke and Load hold an extra reference while the widget works, since a sink may release the
 * host's last one from inside an event. Connection points are small separate objects that keep
 * this one alive and pass Advise and Unadvise on to the widget.
 */
#include "telvane/control/pbx_listview_object.h"

#include <new>
#include <optional>

#include "telvane/automation/registry.h"
#include "telvane/control/control_state.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {

using automation::Guid;
using automation::HRESULT;

namespace {

// The control's one connection point, for its event interface.
class EventConnectionPoint : public automation::ComObject<automation::IConnectionPoint> {
public:
    // The reference keeps m_owner valid for as long as the connection point lives, even if the
    // host has released the control object itself.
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

    // Connections are stored in the widget, not here, so a cookie obtained through one connection
    // point can be unadvised through another one of the same control.
    HRESULT Unadvise(std::uint32_t cookie) override {
        CPBXlistviewCtrl* control = m_owner->Control();
        return control != nullptr ? control->Unadvise(cookie) : automation::kUnexpected;
    }

private:
    // Private, so outside code cannot delete the object directly. The Release may be the owner's
    // last and destroy it.
    ~EventConnectionPoint() override { m_owner->Release(); }

    PBXlistviewObject* m_owner;
};

}  // namespace

PBXlistviewObject::PBXlistviewObject() : m_control(new CPBXlistviewCtrl()) {}

// If the widget is already gone the pointer is null, and delete does nothing.
PBXlistviewObject::~PBXlistviewObject() { delete m_control.data(); }

HRESULT PBXlistviewObject::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) {
        return automation::kNullPointer;
    }
    // Each interface is a separate base with its own address, so the cast must name the exact one
    // before the pointer becomes a void*. IUnknown is answered through the IDispatch base each
    // time, which gives the host one stable pointer to compare for identity.
    if (iid == automation::kIidIUnknown || iid == automation::kIidIDispatch || iid == kIidDPBXlistview) {
        *object = static_cast<automation::IDispatch*>(this);
    } else if (iid == automation::kIidIConnectionPointContainer) {
        *object = static_cast<automation::IConnectionPointContainer*>(this);
    } else if (iid == automation::kIidIWidgetObject) {
        *object = static_cast<automation::IWidgetObject*>(this);
    } else if (iid == automation::kIidIPersistStream) {
        *object = static_cast<automation::IPersistStream*>(this);
    } else {
        *object = nullptr;
        return automation::kNoInterface;
    }
    AddRef();
    return automation::kOk;
}

HRESULT PBXlistviewObject::GetIDsOfNames(const char* name, automation::DispId* dispId) {
    // Names resolve only while the type library's key can be read from the registry. Success is
    // remembered and the registry is not asked again; a failure is not, so a later call works once
    // the library is registered.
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
    // A handler may drop the host's last reference during the call. This one keeps the object
    // alive until the Release below, which may destroy it; the result therefore waits in a local
    // and no member is used afterwards.
    AddRef();
    const HRESULT invoked = m_control->Invoke(dispId, args, result);
    Release();
    return invoked;
}

HRESULT PBXlistviewObject::DoVerb(std::int32_t verb) {
    if (m_control == nullptr) {
        return automation::kUnexpected;
    }
    // The Properties verb is the only one carried out.
    if (verb != automation::kVerbProperties) {
        return automation::kNotImplemented;
    }
    m_control->ShowPropertyPages();
    return automation::kOk;
}

HRESULT PBXlistviewObject::GetClassID(Guid* clsid) {
    if (clsid == nullptr) {
        return automation::kNullPointer;
    }
    *clsid = kClsidPBXlistviewCtrl;
    return automation::kOk;
}

HRESULT PBXlistviewObject::Save(std::vector<std::uint8_t>& bytes) {
    if (m_control == nullptr) {
        return automation::kUnexpected;
    }
    try {
        // The encoding is complete before the assignment, so when memory runs out bytes still
        // holds what the caller passed in.
        bytes = m_control->SaveState().Encode();
    } catch (const std::bad_alloc&) {
        return automation::kOutOfMemory;
    }
    return automation::kOk;
}

HRESULT PBXlistviewObject::Load(const std::uint8_t* bytes, std::size_t size) {
    if (m_control == nullptr) {
        return automation::kUnexpected;
    }
    // A null pointer with size 0 goes on to Decode, which finds no stamp there, so empty input
    // gives kInvalidData rather than kNullPointer.
    if (bytes == nullptr && size != 0) {
        return automation::kNullPointer;
    }
    // Everything is read and checked before the control changes at all.
    std::optional<ControlState> state;
    try {
        state = ControlState::Decode(bytes, size);
    } catch (const std::bad_alloc&) {
        return automation::kOutOfMemory;
    }
    if (!state) {
        return automation::kInvalidData;
    }
    // Loading may fire an event, whose sink may release the last reference.
    AddRef();
    HRESULT loaded = automation::kOk;
    // Running out of memory is caught here and kept as a result, so that the Release below still
    // balances the AddRef.
    try {
        m_control->LoadState(*state);
    } catch (const std::bad_alloc&) {
        loaded = automation::kOutOfMemory;
    }
    Release();
    return loaded;
}

HRESULT PBXlistviewObject::FindConnectionPoint(const Guid& iid, automation::IConnectionPoint** point) {
    if (point == nullptr) {
        return automation::kNullPointer;
    }
    *point = nullptr;
    // *point is already null at this check, so a host that asks for another interface does not
    // keep a stale pointer.
    if (iid != kIidDPBXlistviewEvents) {
        return automation::kNoConnection;
    }
    *point = new (std::nothrow) EventConnectionPoint(this);
    // The nothrow form of new gives null instead of throwing, which is what this test relies on.
    // Each call makes a new connection point, and none is kept here.
    return *point != nullptr ? automation::kOk : automation::kOutOfMemory;
}

}  // namespace telvane
