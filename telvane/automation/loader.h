#pragma once

#include <string>

#include "telvane/automation/guid.h"
#include "telvane/automation/hresult.h"
#include "telvane/automation/registry.h"

namespace telvane::automation {

// Creates objects of registered in-process servers: ProgID -> class
// identifier -> module path (the InprocServer32 key) -> the module's
// DllGetClassObject. Modules stay loaded for the rest of the process: the
// widgets and types they define must outlive every object they handed out.
class Loader {
public:
    explicit Loader(Registry registry = Registry()) : m_registry(std::move(registry)) {}

    // kInvalidClassString for an empty ProgID or one whose class identifier
    // is not a GUID; kClassNotRegistered for an unknown ProgID; kRegistryRead
    // for an unreadable registry.
    HRESULT ClassIdFromProgId(const std::string& progId, Guid& clsid) const;
    // kClassNotRegistered when the class has no module; kModuleNotFound when
    // the module cannot be loaded; kErrorInModule when it lacks the entry point.
    HRESULT GetClassObject(const Guid& clsid, const Guid& iid, void** object) const;
    HRESULT CreateInstance(const Guid& clsid, const Guid& iid, void** object) const;
    HRESULT CreateInstance(const std::string& progId, const Guid& iid, void** object) const;

    // Loads a module and calls one of its parameterless entry points (the
    // registration functions); kModuleNotFound or kErrorInModule as above.
    static HRESULT CallModuleFunction(const std::string& modulePath, const char* name);

private:
    Registry m_registry;
};

}  // namespace telvane::automation
