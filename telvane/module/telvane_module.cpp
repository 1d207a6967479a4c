// The module's class factories, its registration and its four exports.

#include "telvane/module/telvane_module.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include <dlfcn.h>
#include <QApplication>
#include <QThread>

#include "telvane/automation/com_object.h"
#include "telvane/automation/registry.h"
#include "telvane/automation/unknown.h"
#include "telvane/control/module_lock.h"
#include "telvane/control/module_resources.h"
#include "telvane/control/pbx_listview_object.h"
#include "telvane/control/pbx_listview_prop_page.h"
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {

using automation::Guid;
using automation::HRESULT;
using automation::RegistryData;

namespace {

const std::string kClassesRoot = "HKEY_CLASSES_ROOT\\";

std::string ClassKey(const Guid& clsid) { return kClassesRoot + "CLSID\\" + clsid.ToString(); }

// The absolute path of this module, as the loader will find it again.
std::string ModulePath() {
    // Looks up an address inside this module, so the answer is the shared library and not the host
    // program that loaded it. The name found may be relative or a symbolic link; canonical()
    // resolves both and fails if the file does not exist. Any failure gives an empty path, which
    // DllRegisterServer refuses.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : path.string();
}

// The property page's automation face: only its widget.
class PropPageObject : public automation::ComObject<automation::IWidgetObject> {
public:
    // The page starts without a parent, so this object owns it until a host's window adopts it.
    PropPageObject() : m_page(new CPBXlistviewPropPage()) {}

    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) {
            return automation::kNullPointer;
        }
        // Both interfaces are answered with the same pointer, so a host comparing IUnknown
        // pointers sees one object. The reference added here is the caller's to release.
        if (iid == automation::kIidIUnknown || iid == automation::kIidIWidgetObject) {
            *object = static_cast<automation::IWidgetObject*>(this);
            AddRef();
            return automation::kOk;
        }
        *object = nullptr;
        return automation::kNoInterface;
    }
    QWidget* Widget() override { return m_page.data(); }
    std::uint32_t MiscStatus() override { return 0; }
    // The page has no verbs of its own; the two codes let a host tell that apart from a page
    // already destroyed.
    HRESULT DoVerb(std::int32_t) override {
        return m_page != nullptr ? automation::kNotImplemented : automation::kUnexpected;
    }

private:
    // If a parent window has already destroyed the page, the QPointer reads null and the delete
    // does nothing. The body runs before the members are destroyed, so the widget is gone before
    // m_moduleLock is given up.
    ~PropPageObject() override { delete m_page.data(); }

    QPointer<CPBXlistviewPropPage> m_page;
    ModuleLock::Holder m_moduleLock;
};

// A static class factory: it lives as long as the module, so its reference
// count only tells whether hosts still hold it.
class ClassFactory : public automation::IClassFactory {
public:
    ClassFactory(const Guid& clsid, const char* progId) : m_clsid(clsid), m_progId(progId) {}
    virtual ~ClassFactory() = default;
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    const Guid& ClassId() const { return m_clsid; }
    const char* ProgId() const { return m_progId; }

    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) {
            return automation::kNullPointer;
        }
        if (iid == automation::kIidIUnknown || iid == automation::kIidIClassFactory) {
            *object = static_cast<automation::IClassFactory*>(this);
            AddRef();
            return automation::kOk;
        }
        *object = nullptr;
        return automation::kNoInterface;
    }
    std::uint32_t AddRef() override { return ++m_references; }
    // Stops at zero instead of wrapping around, and deletes nothing, because the factories are
    // static objects.
    std::uint32_t Release() override { return m_references > 0 ? --m_references : 0; }

    // Creates one object and returns the requested interface on it. `*object` is cleared before
    // the other checks, so after any later failure the caller does not find a stale pointer there.
    HRESULT CreateInstance(automation::IUnknown* outer, const Guid& iid, void** object) override {
        if (object == nullptr) {
            return automation::kNullPointer;
        }
        *object = nullptr;
        if (outer != nullptr) {
            return automation::kNoAggregation;
        }
        // Widgets need the application object, on the thread that made it.
        const QCoreApplication* application = QCoreApplication::instance();
        // The cast also gives null when there is no application at all or only a non-widget one,
        // so both end here. This has to come before the thread check, which uses the application
        // pointer.
        if (qobject_cast<const QApplication*>(application) == nullptr) {
            return automation::kUnexpected;
        }
        if (QThread::currentThread() != application->thread()) {
            return automation::kWrongThread;
        }
        automation::IUnknown* created = nullptr;
        try {
            created = Create();
        } catch (const std::bad_alloc&) {
            return automation::kOutOfMemory;
        }
        // The query takes a reference for the caller, and the Release gives up the one from
        // creation. On success the caller's reference keeps the object alive; if the interface is
        // not supported, the Release drops the new object, so nothing is left behind.
        const HRESULT queried = created->QueryInterface(iid, object);
        created->Release();
        return queried;
    }

    // Each call with true needs a matching call with false, or DllCanUnloadNow keeps reporting the
    // module as in use.
    HRESULT LockServer(bool lock) override {
        lock ? ModuleLock::Lock() : ModuleLock::Unlock();
        return automation::kOk;
    }

    // Writes or removes this class's registry entries.
    virtual void UpdateRegistry(bool doRegister, RegistryData& data, const std::string& modulePath) const = 0;

protected:
    virtual automation::IUnknown* Create() const = 0;

    // The class key with its type name and its in-process server.
    void RegisterClassKey(RegistryData& data, const std::string& modulePath, const char* typeName) const {
        const std::string key = ClassKey(m_clsid);
        data[key][""] = typeName;
        data[key + "\\InprocServer32"][""] = modulePath;
        // Declares that an object belongs to the thread that created it, in line with the thread
        // check in CreateInstance.
        data[key + "\\InprocServer32"]["ThreadingModel"] = "Apartment";
    }

private:
    Guid m_clsid;
    const char* m_progId;
    std::uint32_t m_references = 0;
};

// Serves the call-list control and writes its registry entries, which form two trees: the class
// key and the programmatic name.
class CPBXlistviewCtrlFactory : public ClassFactory {
public:
    CPBXlistviewCtrlFactory() : ClassFactory(kClsidPBXlistviewCtrl, kProgIdPBXlistviewCtrl) {}

    void UpdateRegistry(bool doRegister, RegistryData& data, const std::string& modulePath) const override {
        const std::string key = ClassKey(ClassId());
        const std::string progIdKey = kClassesRoot + ProgId();
        // Removing a tree takes its subkeys along, so a value added below either key needs no
        // removal code of its own. An entry written anywhere else would need one here. The module
        // path is not used in this branch.
        if (!doRegister) {
            automation::Registry::DeleteTree(data, key);
            automation::Registry::DeleteTree(data, progIdKey);
            return;
        }
        const char* typeName = resources::String(resources::kControlTypeNameId);
        // The name leads to the class identifier here, and the ProgID subkey below leads back, so
        // hosts can look up either from the other.
        data[progIdKey][""] = typeName;
        data[progIdKey + "\\CLSID"][""] = ClassId().ToString();
        RegisterClassKey(data, modulePath, typeName);
        data[key + "\\ProgID"][""] = ProgId();
        data[key + "\\ToolboxBitmap32"][""] = modulePath + ", " + std::to_string(resources::kToolboxBitmapId);
        data[key + "\\MiscStatus"][""] = "0";
        // Written in decimal: 0x30091 is 196608 + 145, so the text is "196753". It uses the same
        // constant that MiscStatus() returns, which keeps the registry and the live object in
        // agreement.
        data[key + "\\MiscStatus\\1"][""] = std::to_string(PBXlistviewObject::kMiscStatus);
        data[key + "\\TypeLib"][""] = kLibidTelvane.ToString();
        data[key + "\\Version"][""] = TypeLibraryVersionText();
    }

protected:
    automation::IUnknown* Create() const override {
        // The object implements several interfaces, so the cast picks the one through which it is
        // handed on as IUnknown.
        return static_cast<automation::IDispatch*>(new PBXlistviewObject());
    }
};

// Serves the property page. Only a class key is written for it, with no tree for its programmatic
// name, so deleting that one key undoes the registration.
class CPBXlistviewPropPageFactory : public ClassFactory {
public:
    CPBXlistviewPropPageFactory() : ClassFactory(kClsidPBXlistviewPropPage, kProgIdPBXlistviewPropPage) {}

    void UpdateRegistry(bool doRegister, RegistryData& data, const std::string& modulePath) const override {
        if (!doRegister) {
            automation::Registry::DeleteTree(data, ClassKey(ClassId()));
            return;
        }
        RegisterClassKey(data, modulePath, resources::String(resources::kPropPageTypeNameId));
    }

protected:
    automation::IUnknown* Create() const override {
        return static_cast<automation::IWidgetObject*>(new PropPageObject());
    }
};

CPBXlistviewCtrlFactory controlFactory;
CPBXlistviewPropPageFactory propPageFactory;
// The single table that registration, removal and DllGetClassObject go through; a new class
// becomes available to all three by being added here.
ClassFactory* const kFactories[] = {&controlFactory, &propPageFactory};

// Writes the library's own key and one key for each interface it describes. The module file is
// entered as the library's location, and its folder as the help directory.
HRESULT RegisterTypeLibrary(RegistryData& data, const std::string& modulePath) {
    const automation::TypeLibraryInfo& library = TelvaneTypeLibrary();
    const std::string key = TypeLibraryKey();
    data[key][""] = library.helpString;
    data[key + "\\0\\linux"][""] = modulePath;
    data[key + "\\FLAGS"][""] = "0";
    data[key + "\\HELPDIR"][""] = std::filesystem::path(modulePath).parent_path().string();
    for (const automation::InterfaceInfo* info : library.interfaces) {
        const std::string interfaceKey = kClassesRoot + "Interface\\" + info->iid.ToString();
        data[interfaceKey][""] = info->name;
        // Ties the interface to this library and version, so a host that knows only the interface
        // identifier can find its description.
        data[interfaceKey + "\\TypeLib"][""] = library.libid.ToString();
        data[interfaceKey + "\\TypeLib"]["Version"] = TypeLibraryVersionText();
    }
    return automation::kOk;
}

HRESULT UnregisterTypeLibrary(RegistryData& data) {
    // The library key serves as the test for being registered: when it is absent, the interface
    // keys are left untouched.
    if (!automation::Registry::DeleteTree(data, TypeLibraryKey())) {
        return automation::kLibraryNotRegistered;
    }
    for (const automation::InterfaceInfo* info : TelvaneTypeLibrary().interfaces) {
        automation::Registry::DeleteTree(data, kClassesRoot + "Interface\\" + info->iid.ToString());
    }
    return automation::kOk;
}

// Runs a registry change, turning any failure, an exception included, into
// `failure`.
template <class Change>
HRESULT ChangeRegistry(HRESULT failure, Change&& change) {
    try {
        // Constructed inside the try block so that an exception from opening the registry also
        // becomes `failure`.
        const automation::Registry registry;
        const HRESULT updated = registry.Update(change);
        return automation::Failed(updated) ? failure : automation::kOk;
    } catch (...) {
        return failure;
    }
}

}  // namespace

}  // namespace telvane

using telvane::automation::HRESULT;

// Registers the type library first and the classes second, as two separate registry changes. The
// result tells which step failed: kSelfRegTypeLib for the path or the library, kSelfRegClass for
// the classes.
extern "C" TELVANE_API HRESULT DllRegisterServer() {
    using namespace telvane;
    std::string modulePath;
    // Building the path allocates memory and can throw, and no exception may leave an exported
    // function that hosts call through a C interface.
    try {
        modulePath = ModulePath();
    } catch (...) {
        return automation::kSelfRegTypeLib;
    }
    // Without a path the entries would name no file to load, so nothing is written.
    if (modulePath.empty()) {
        return automation::kSelfRegTypeLib;
    }
    if (const HRESULT result =
            ChangeRegistry(automation::kSelfRegTypeLib,
                           [&](automation::RegistryData& data) { return RegisterTypeLibrary(data, modulePath); });
        automation::Failed(result)) {
        return result;
    }
    return ChangeRegistry(automation::kSelfRegClass, [&](automation::RegistryData& data) {
        for (const ClassFactory* factory : kFactories) {
            factory->UpdateRegistry(true, data, modulePath);
        }
        return automation::kOk;
    });
}

// Removes entries in the same order as they are registered. The class keys are reached only once
// the type library step has succeeded.
extern "C" TELVANE_API HRESULT DllUnregisterServer() {
    using namespace telvane;
    if (const HRESULT result = ChangeRegistry(automation::kSelfRegTypeLib, UnregisterTypeLibrary);
        automation::Failed(result)) {
        return result;
    }
    return ChangeRegistry(automation::kSelfRegClass, [](automation::RegistryData& data) {
        for (const ClassFactory* factory : kFactories) {
            // The path can be empty because the factories use it only when registering.
            factory->UpdateRegistry(false, data, {});
        }
        return automation::kOk;
    });
}

// Finds the factory for a class identifier and returns the requested interface on it. The factory
// is a static object, so nothing is created here; the caller only receives a counted reference. An
// unknown class gives kClassNotAvailable with `*object` null.
extern "C" TELVANE_API HRESULT DllGetClassObject(const telvane::automation::Guid* clsid,
                                                 const telvane::automation::Guid* iid, void** object) {
    using namespace telvane;
    if (object == nullptr) {
        return automation::kNullPointer;
    }
    *object = nullptr;
    if (clsid == nullptr || iid == nullptr) {
        return automation::kNullPointer;
    }
    for (ClassFactory* factory : kFactories) {
        if (factory->ClassId() == *clsid) {
            return factory->QueryInterface(*iid, object);
        }
    }
    return automation::kClassNotAvailable;
}

extern "C" TELVANE_API HRESULT DllCanUnloadNow() {
    // kOk tells the host that it may unload the module. The answer depends on ModuleLock alone: a
    // reference to a factory does not count, so a host that keeps one between calls should hold
    // the module through LockServer.
    return telvane::ModuleLock::InUse() ? telvane::automation::kFalse : telvane::automation::kOk;
}
