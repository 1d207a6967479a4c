#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "telvane/automation/guid.h"
#include "telvane/automation/hresult.h"
#include "telvane/automation/variant.h"

class QWidget;

namespace telvane::automation {

using DispId = std::int32_t;

// The interfaces objects offer across a module boundary. They hold only pure
// virtual functions, so a host and a module built apart agree on them; no
// exception and no C++ type query crosses them. A pointer handed out by
// QueryInterface or a creation function carries one reference, which its
// receiver gives back with Release.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// Late-bound calls. Arguments are in declaration order (first parameter
// first). `result` may be null when the caller wants none.
class IDispatch : public IUnknown {
public:
    virtual HRESULT GetIDsOfNames(const char* name, DispId* dispId) = 0;
    virtual HRESULT Invoke(DispId dispId, std::vector<Variant>& args, Variant* result) = 0;

protected:
    ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// One outgoing interface of an object: sinks (late-bound, IDispatch) are
// called synchronously for every event.
class IConnectionPoint : public IUnknown {
public:
    virtual HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) = 0;
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown {
public:
    virtual HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// A visual object: its widget, which a host may place in its own windows,
// what it tells containers about itself, and the verbs it accepts. The
// widget may be destroyed by the host's windows before the object; Widget()
// is null from then on and verbs fail with kUnexpected.
class IWidgetObject : public IUnknown {
public:
    virtual QWidget* Widget() = 0;
    virtual std::uint32_t MiscStatus() = 0;
    // kNotImplemented for a verb the object does not accept.
    virtual HRESULT DoVerb(std::int32_t verb) = 0;

protected:
    ~IWidgetObject() = default;
};

// An object's state as bytes, for hosts that keep it between runs. The
// bytes begin with a version stamp; an object loads only what an object of
// its class and version saved.
class IPersistStream : public IUnknown {
public:
    // The class whose objects can load what this one saves.
    virtual HRESULT GetClassID(Guid* clsid) = 0;
    // Replaces the contents of `bytes` with the object's state.
    virtual HRESULT Save(std::vector<std::uint8_t>& bytes) = 0;
    // Replaces the object's state with the one `bytes` holds. kInvalidData,
    // with the object unchanged, for bytes that are truncated, carry another
    // stamp, hold impossible values or run on past the state.
    virtual HRESULT Load(const std::uint8_t* bytes, std::size_t size) = 0;

protected:
    ~IPersistStream() = default;
};

// The standard verb that opens an object's property pages.
inline constexpr std::int32_t kVerbProperties = -7;

// Conventional identifiers of the standard interfaces; the last is ours.
inline constexpr Guid kIidIUnknown = *Guid::Parse("{00000000-0000-0000-C000-000000000046}");
inline constexpr Guid kIidIClassFactory = *Guid::Parse("{00000001-0000-0000-C000-000000000046}");
inline constexpr Guid kIidIDispatch = *Guid::Parse("{00020400-0000-0000-C000-000000000046}");
inline constexpr Guid kIidIConnectionPointContainer = *Guid::Parse("{B196B284-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid kIidIConnectionPoint = *Guid::Parse("{B196B286-BAB4-101A-B69C-00AA00341D07}");
inline constexpr Guid kIidIPersistStream = *Guid::Parse("{00000109-0000-0000-C000-000000000046}");
inline constexpr Guid kIidIWidgetObject = *Guid::Parse("{3E1D7A40-8C55-4F0B-9D2E-7B61A4C0F5D3}");

}  // namespace telvane::automation
