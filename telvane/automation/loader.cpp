/*
 * Turns a ProgID or class identifier into an object by looking up its module in the registry,
 * loading it and asking its entry point for a class factory. The ProgID form of CreateInstance
 * resolves the identifier and hands over to the identifier form, which goes through
 * GetClassObject. A failed step ends the chain and its code goes back to the caller. Lookups read
 * the registry file afresh, so the next call sees a new registration.
 */
#include "telvane/automation/loader.h"

#include <dlfcn.h>

#include "telvane/automation/server_exports.h"
#include "telvane/automation/unknown.h"

namespace telvane::automation {

namespace {

constexpr const char* kClassesRoot = "HKEY_CLASSES_ROOT\\";

void* LoadModule(const std::string& path) {
    // glibc's dlopen answers an empty name with the main program itself, so an empty path has to
    // stop here to count as a module not found.
    if (path.empty()) {
        return nullptr;
    }
    // RTLD_NOW makes a module with unresolved symbols fail here instead of in a later call;
    // RTLD_LOCAL keeps its symbols from resolving references in modules loaded after it.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

HRESULT Loader::ClassIdFromProgId(const std::string& progId, Guid& clsid) const {
    // A backslash would move the lookup to a deeper key: A\B would read
    // HKEY_CLASSES_ROOT\A\B\CLSID.
    if (progId.empty() || progId.find('\\') != std::string::npos) {
        return kInvalidClassString;
    }
    std::string text;
    if (const HRESULT read = m_registry.ReadDefault(kClassesRoot + progId + "\\CLSID", text); Failed(read)) {
        return read;
    }
    const std::optional<Guid> parsed = Guid::Parse(text);
    if (!parsed) {
        return kInvalidClassString;
    }
    clsid = *parsed;
    return kOk;
}

HRESULT Loader::GetClassObject(const Guid& clsid, const Guid& iid, void** object) const {
    if (object == nullptr) {
        return kNullPointer;
    }
    *object = nullptr;
    std::string modulePath;
    if (const HRESULT read = m_registry.ReadDefault(
            std::string(kClassesRoot) + "CLSID\\" + clsid.ToString() + "\\InprocServer32", modulePath);
        Failed(read)) {
        return read;
    }
    void* module = LoadModule(modulePath);
    if (module == nullptr) {
        return kModuleNotFound;
    }
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(module, kDllGetClassObjectName));
    if (getClassObject == nullptr) {
        return kErrorInModule;
    }
    return getClassObject(&clsid, &iid, object);
}

HRESULT Loader::CreateInstance(const Guid& clsid, const Guid& iid, void** object) const {
    if (object == nullptr) {
        return kNullPointer;
    }
    *object = nullptr;
    void* factoryPointer = nullptr;
    if (const HRESULT got = GetClassObject(clsid, kIidIClassFactory, &factoryPointer); Failed(got)) {
        return got;
    }
    auto* factory = static_cast<IClassFactory*>(factoryPointer);
    const HRESULT created = factory->CreateInstance(nullptr, iid, object);
    // The factory's reference is given back whether or not creation worked; a created object
    // carries its own.
    factory->Release();
    return created;
}

HRESULT Loader::CreateInstance(const std::string& progId, const Guid& iid, void** object) const {
    if (object == nullptr) {
        return kNullPointer;
    }
    *object = nullptr;
    Guid clsid;
    if (const HRESULT found = ClassIdFromProgId(progId, clsid); Failed(found)) {
        return found;
    }
    return CreateInstance(clsid, iid, object);
}

HRESULT Loader::CallModuleFunction(const std::string& modulePath, const char* name) {
    void* module = LoadModule(modulePath);
    if (module == nullptr) {
        return kModuleNotFound;
    }
    const auto function = reinterpret_cast<DllRegisterServerFunction>(::dlsym(module, name));
    if (function == nullptr) {
        return kErrorInModule;
    }
    return function();
}

}  // namespace telvane::automation
