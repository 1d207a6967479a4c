// Drives libtelvane.so as a host does: registration into a temporary
// registry, creation by ProgID through the loader, late-bound calls, events
// through a connection point, and unregistration.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QWidget>

#include "telvane/automation/com_object.h"
#include "telvane/automation/loader.h"
#include "telvane/automation/registry.h"
#include "telvane/automation/server_exports.h"
#include "telvane/automation/type_info.h"
#include "telvane/automation/unknown.h"
#include "telvane/typelib/telvane_type_library.h"
#include "tests/telvane/recording_sink.h"

namespace telvane {
namespace {

namespace fs = std::filesystem;
using namespace automation;

// The build supplies this path as a macro. It may contain links, so a test that compares
// registered paths has to resolve it first.
const std::string kModule = TELVANE_MODULE_PATH;
// Must equal the event type that the list window treats as a tick. With another value the tests
// would send events that advance no timeout.
constexpr QEvent::Type kTickEvent = static_cast<QEvent::Type>(QEvent::User + 3025);

// Gives each test its own registry file, named to the module and the loader through
// TELVANE_REGISTRY. Nothing a test registers reaches another test or the user's own registry.
class TelvaneModuleTest : public testing::Test {
protected:
    void SetUp() override {
        // Test name and process id together keep parallel runs apart.
        m_folder = fs::temp_directory_path() /
                   ("telvane-module-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(::getpid()));
        // Process ids are reused, so a run that ended early may have left a folder of the same
        // name with an old registry in it.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_registryPath = (m_folder / "registry").string();
        // Has to be set before the first loader or module call of the test, because those calls
        // take the registry path from it.
        setenv("TELVANE_REGISTRY", m_registryPath.c_str(), 1);
    }

    void TearDown() override {
        unsetenv("TELVANE_REGISTRY");
        std::error_code error;
        // The overload with an error code keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(m_folder, error);
    }

    RegistryData ReadRegistry() const {
        RegistryData data;
        EXPECT_EQ(Registry(m_registryPath).Read(data), kOk);
        return data;
    }

    // Takes the arguments by value so that tests can pass a braced list. The result may stay null
    // for methods whose answer is not wanted.
    static HRESULT Call(DispId dispId, IDispatch* control, std::vector<Variant> args, Variant* result = nullptr) {
        return control->Invoke(dispId, args, result);
    }

    static bool BoolResult(DispId dispId, IDispatch* control, std::vector<Variant> args = {}) {
        Variant result;
        EXPECT_EQ(control->Invoke(dispId, args, &result), kOk);
        EXPECT_EQ(result.GetType(), Variant::Type::Bool);
        // Automation booleans are 0 or -1 as 16-bit values. AsBool alone would not show whether a
        // method answered with 1.
        EXPECT_TRUE(result.AsI2() == 0 || result.AsI2() == -1);
        return result.AsBool();
    }

    // Builds the arguments in the order status, priority, extension, trunk, identity. The
    // extension is fixed at 200, so calls about the host's own extension, 201, have to spell out
    // their list.
    static std::vector<Variant> ItemArgs(int status, int priority, const char* trunk, const char* identity = "caller") {
        return {Variant::I2(static_cast<std::int16_t>(status)), Variant::I2(static_cast<std::int16_t>(priority)),
                Variant::Text("200"), Variant::Text(trunk), Variant::Text(identity)};
    }

    // The list window inside the control's widget, found as a host could.
    static QWidget* ListWindow(IDispatch* control) {
        void* object = nullptr;
        EXPECT_EQ(control->QueryInterface(kIidIWidgetObject, &object), kOk);
        auto* widgetObject = static_cast<IWidgetObject*>(object);
        QWidget* widget = widgetObject->Widget();
        // The reference was needed only to ask for the widget. The pointer stays usable because
        // the caller still holds the control.
        widgetObject->Release();
        // findChildren searches all levels, so the window is found by its childId however deeply
        // it is nested.
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (child->property("childId").toInt() == 211) {
                return child;
            }
        }
        return nullptr;
    }

    // Ticks are delivered directly, so a test need not wait for a timer. The window is looked up
    // once, so the control has to survive every tick except the last.
    static void Tick(IDispatch* control, int count = 1) {
        QWidget* list = ListWindow(control);
        for (int i = 0; i < count; ++i) {
            QEvent tick(kTickEvent);
            // sendEvent returns after the handler has run, so events and status changes are
            // visible on the next line of the test.
            QCoreApplication::sendEvent(list, &tick);
        }
    }

    fs::path m_folder;
    std::string m_registryPath;
};

TEST_F(TelvaneModuleTest, RegistrationWritesExactlyTheListedEntries) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    const RegistryData data = ReadRegistry();
    // Registration stores the resolved path, so the expected entries must be built from the
    // resolved path as well.
    const std::string module = fs::canonical(kModule).string();
    const std::string root = "HKEY_CLASSES_ROOT\\";
    const std::string control = root + "CLSID\\{6A3F0C45-5B7E-4D92-8E1A-C47B20D95F18}";
    const std::string page = root + "CLSID\\{6A3F0C46-5B7E-4D92-8E1A-C47B20D95F18}";
    const std::string library = root + "TypeLib\\{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}\\1.5";
    const std::string dispatch = root + "Interface\\{6A3F0C43-5B7E-4D92-8E1A-C47B20D95F18}";
    const std::string events = root + "Interface\\{6A3F0C44-5B7E-4D92-8E1A-C47B20D95F18}";
    const std::string libid = "{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}";

    // Maps each key to its named values, with the empty name for the key's default value. Numbers
    // are stored as decimal text: 0x30091 becomes "196753".
    const RegistryData expected = {
        {root + "TELVANE.PBXlistviewCtrl.1", {{"", "PBXlistview Control"}}},
        {root + "TELVANE.PBXlistviewCtrl.1\\CLSID", {{"", "{6A3F0C45-5B7E-4D92-8E1A-C47B20D95F18}"}}},
        {control, {{"", "PBXlistview Control"}}},
        {control + "\\ProgID", {{"", "TELVANE.PBXlistviewCtrl.1"}}},
        {control + "\\InprocServer32", {{"", module}, {"ThreadingModel", "Apartment"}}},
        {control + "\\ToolboxBitmap32", {{"", module + ", 1"}}},
        {control + "\\MiscStatus", {{"", "0"}}},
        {control + "\\MiscStatus\\1", {{"", std::to_string(0x30091)}}},
        {control + "\\TypeLib", {{"", libid}}},
        {control + "\\Version", {{"", "1.5"}}},
        {page, {{"", "PBXlistview Property Page"}}},
        {page + "\\InprocServer32", {{"", module}, {"ThreadingModel", "Apartment"}}},
        {library, {{"", "telvane ActiveX Control module"}}},
        {library + "\\0\\linux", {{"", module}}},
        {library + "\\FLAGS", {{"", "0"}}},
        {library + "\\HELPDIR", {{"", fs::path(module).parent_path().string()}}},
        {dispatch, {{"", "_DPBXlistview"}}},
        {dispatch + "\\TypeLib", {{"", libid}, {"Version", "1.5"}}},
        {events, {{"", "_DPBXlistviewEvents"}}},
        {events + "\\TypeLib", {{"", libid}, {"Version", "1.5"}}},
    };
    // Comparing the whole map also catches entries that should not be there.
    EXPECT_EQ(data, expected);

    // Registering twice changes nothing; unregistering removes everything.
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    EXPECT_EQ(ReadRegistry(), expected);
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllUnregisterServerName), kOk);
    EXPECT_TRUE(ReadRegistry().empty());
    // Unregistering cannot be repeated in the way registering can: with the entries already gone,
    // the second call reports an error.
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllUnregisterServerName), kSelfRegTypeLib);
}

TEST_F(TelvaneModuleTest, UnregistrationLeavesOtherEntriesAlone) {
    // Plants an unrelated ProgID and version 1.0 of the same type library, whose key sits beside
    // the 1.5 that the module registers.
    ASSERT_EQ(Registry(m_registryPath).Update([](RegistryData& d) {
        d["HKEY_CLASSES_ROOT\\Other.Thing.1"][""] = "kept";
        d["HKEY_CLASSES_ROOT\\TypeLib\\{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}\\1.0"][""] = "old";
        return kOk;
    }),
              kOk);
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllUnregisterServerName), kOk);
    const RegistryData data = ReadRegistry();
    // Both planted keys survive. Deleting the type library's whole key instead of its 1.5 subkey
    // would take version 1.0 along and leave just one.
    EXPECT_EQ(data.size(), 2u);
    EXPECT_EQ(data.count("HKEY_CLASSES_ROOT\\Other.Thing.1"), 1u);
}

TEST_F(TelvaneModuleTest, RegistrationFailsCleanlyWhenTheRegistryCannotBeUsed) {
    struct Case {
        const char* name;
        // Receives the test's registry path and either damages the file there or points the
        // environment variable elsewhere.
        std::function<void(const std::string&)> spoil;
    };
    const Case cases[] = {
        {"malformed registry file",
         [](const std::string& path) { std::ofstream(path) << "TELVANE REGISTRY 1\n@=\"x\"\n"; }},
        {"registry folder is a file",
         [](const std::string& path) {
             // A regular file stands where a folder is needed, so no registry file can be opened
             // or created below it.
             std::ofstream(path + ".dir") << "x";
             setenv("TELVANE_REGISTRY", (path + ".dir/registry").c_str(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(m_registryPath);
        EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kSelfRegTypeLib);
        EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllUnregisterServerName), kSelfRegTypeLib);
        void* object = nullptr;
        // Only failure is required here, not one particular code. The output pointer must not be
        // left pointing at anything.
        EXPECT_TRUE(Failed(Loader().CreateInstance(std::string(kProgIdPBXlistviewCtrl), kIidIDispatch, &object)));
        EXPECT_EQ(object, nullptr);
    }
}

// One session in the order a host would run it. The steps build on each other: rows, settings and
// recorded events carry over, so moving or adding a call changes the event counts checked further
// down.
TEST_F(TelvaneModuleTest, HostRegistersCreatesCallsEveryMethodAndUnregisters) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    const Loader loader;
    void* object = nullptr;
    // Creation by ProgID works only after registration, because the loader finds the class and its
    // module in the registry.
    ASSERT_EQ(loader.CreateInstance(std::string("TELVANE.PBXlistviewCtrl.1"), kIidIDispatch, &object), kOk);
    auto* control = static_cast<IDispatch*>(object);

    // Events through the control's connection point.
    void* containerPointer = nullptr;
    ASSERT_EQ(control->QueryInterface(kIidIConnectionPointContainer, &containerPointer), kOk);
    auto* container = static_cast<IConnectionPointContainer*>(containerPointer);
    IConnectionPoint* point = nullptr;
    // The control offers its own event interface as a connection point, not plain IDispatch.
    EXPECT_EQ(container->FindConnectionPoint(kIidIDispatch, &point), kNoConnection);
    ASSERT_EQ(container->FindConnectionPoint(kIidDPBXlistviewEvents, &point), kOk);
    // The test keeps its own reference to the sink, so it can still read the events after the
    // control has let go of it.
    auto* sink = new RecordingSink();
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), kOk);

    // Names resolve through the registered type library.
    DispId id = 0;
    EXPECT_EQ(control->GetIDsOfNames("KBSelFinish", &id), kOk);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(control->GetIDsOfNames("NoSuchMethod", &id), kUnknownName);

    // 19, 14, 3, 16: timeouts, the shrink delay and the own extension.
    EXPECT_EQ(Call(dispid::kSetIdleTimeout, control, {Variant::I2(3)}), kOk);
    // All three delays are counted in ticks: 3 for idle rows, 4 for ringing ones and 2 before the
    // list shrinks. The tick sequence near the end depends on these numbers.
    EXPECT_EQ(Call(dispid::kSetRingingTimeout, control, {Variant::I2(4)}), kOk);
    EXPECT_EQ(Call(dispid::kSetIdleShrinkDelay, control, {Variant::I2(2)}), kOk);
    EXPECT_EQ(Call(dispid::kSetThisExtension, control, {Variant::Text("201")}), kOk);
    // 21, 22: accepted without effect. 10, 12, 13: size and column widths.
    EXPECT_EQ(Call(dispid::kSetSimpleMode, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kSetTrunkLabel, control, {Variant::Text("31"), Variant::Text("x")}), kOk);
    EXPECT_EQ(Call(dispid::kResize, control, {Variant::I2(380), Variant::I2(120)}), kOk);
    EXPECT_EQ(ListWindow(control)->size(), QSize(380, 120));
    EXPECT_EQ(Call(dispid::kSetColumnWidths, control, {Variant::I2(80), Variant::I2(20), Variant::I2(150)}), kOk);
    std::int16_t widths[3] = {};
    // The method writes its results through the references, so the array has to outlive the call.
    EXPECT_EQ(Call(dispid::kGetColumnWidths, control,
                   {Variant::I2Ref(&widths[0]), Variant::I2Ref(&widths[1]), Variant::I2Ref(&widths[2])}),
              kOk);
    EXPECT_EQ(widths[0], 80);
    // The middle column was set to 20 but reads back as 30, the least width it accepts; 80 and 150
    // pass unchanged.
    EXPECT_EQ(widths[1], 30);
    EXPECT_EQ(widths[2], 150);

    // 1, 15, 11, 8: line events and the questions about them.
    EXPECT_FALSE(BoolResult(dispid::kAnyRinging, control));
    EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(0, 0, "40")), kOk);
    // Adds the row and answers in one call, so the reply already takes the new ringing row into
    // account.
    EXPECT_TRUE(BoolResult(dispid::kItemEventAnyRinging, control, ItemArgs(1, 4, "7", "0123")));
    // The idle row for trunk 40 raised nothing. The event came with trunk 7, the first row that is
    // not idle.
    EXPECT_EQ(sink->events, (std::vector<std::string>{"NoLongerIdleExpand"}));
    EXPECT_TRUE(BoolResult(dispid::kAnyRinging, control));
    EXPECT_TRUE(BoolResult(dispid::kIsPickupAble, control, {Variant::Text("7")}));
    // Trunk 40 is in the list but idle, so there is no call to pick up.
    EXPECT_FALSE(BoolResult(dispid::kIsPickupAble, control, {Variant::Text("40")}));
    // 18: trunk 7 can no longer be picked up.
    EXPECT_EQ(Call(dispid::kSetNoTrunkPickup, control, {Variant::Bool(true)}), kOk);
    // The row still rings; only the flag rules it out, as its trunk number is below 10.
    EXPECT_FALSE(BoolResult(dispid::kIsPickupAble, control, {Variant::Text("7")}));
    EXPECT_EQ(Call(dispid::kSetNoTrunkPickup, control, {Variant::Bool(false)}), kOk);

    // 9, 20: caller identities.
    EXPECT_EQ(Call(dispid::kIdentityUpdate, control, {Variant::Text("0123"), Variant::Text("Ann")}), kOk);
    // "Ann" is found only because the call before gave that name to the row that had carried
    // "0123".
    EXPECT_EQ(Call(dispid::kIdentityPriorityUpdate, control,
                   {Variant::Text("Ann"), Variant::Text("Ann Smith"), Variant::I2(2)}),
              kOk);

    // 4, 5, 6, 7: keyboard selection picks the ringing row.
    EXPECT_EQ(Call(dispid::kKBSelStart, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kKBSelDown, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kKBSelUp, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kKBSelFinish, control, {Variant::Bool(false)}), kOk);
    // One step down and one up leave the choice on trunk 7, the one ringing row.
    EXPECT_EQ(sink->events.back(), "TrunkItemClick 7");

    // 17: with the own extension active the selection locks; the host's
    // word that it rings releases it.
    EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(2, 0, "50")), kOk);
    // The list is written out because ItemArgs would send extension 200. Status 2 on extension 201
    // is what makes the own extension active; the row for trunk 50 does not.
    EXPECT_EQ(Call(dispid::kItemEvent, control,
                   {Variant::I2(2), Variant::I2(0), Variant::Text("201"), Variant::Text("51"), Variant::Text("")}),
              kOk);
    EXPECT_EQ(Call(dispid::kKBSelStart, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kKBSelFinish, control, {Variant::Bool(false)}), kOk);
    EXPECT_EQ(sink->events.back(), "TrunkItemClick 7");
    // The last event alone proves nothing, as it is still the earlier click. The unchanged count
    // shows that the locked selection raised no second one.
    EXPECT_EQ(sink->events.size(), 2u);
    // Trunk 51 goes idle first, so no row has extension 201 active when the selection starts
    // again.
    EXPECT_EQ(Call(dispid::kItemEvent, control,
                   {Variant::I2(0), Variant::I2(0), Variant::Text("201"), Variant::Text("51"), Variant::Text("")}),
              kOk);
    EXPECT_EQ(Call(dispid::kThisExtensionRinging, control, {}), kOk);
    EXPECT_EQ(Call(dispid::kKBSelStart, control, {}), kOk);
    // Passes an integer where the earlier calls passed a boolean, so Invoke has to convert the
    // argument to the method's type.
    EXPECT_EQ(Call(dispid::kKBSelFinish, control, {Variant::I2(0)}), kOk);
    EXPECT_EQ(sink->events.back(), "TrunkItemClick 7");
    EXPECT_EQ(sink->events.size(), 3u);

    // Ticks: the idle rows pass the idle timeout on the third (the last of
    // them reported), the ringing row times out on the fourth, and the list,
    // all idle then, shrinks two ticks later.
    EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(0, 0, "50")), kOk);
    Tick(control, 4);
    // Skips the three events already checked. Trunks 40, 50 and 51 all expire on tick 3 but give
    // one notification, for 51 with reason 2; trunk 7 follows on tick 4 with reason 1.
    EXPECT_EQ(std::vector<std::string>(sink->events.begin() + 3, sink->events.end()),
              (std::vector<std::string>{"TimeoutNotification 2 51", "TimeoutNotification 1 7"}));
    Tick(control, 2);
    EXPECT_EQ(sink->events.back(), "AllIdleShrink");
    // The six are one expand, two clicks, two timeouts and one shrink. Trunk 7 has been idle for
    // just 2 of its 3 ticks here, so it adds no further timeout.
    EXPECT_EQ(sink->events.size(), 6u);

    // 2: the list empties.
    EXPECT_EQ(Call(dispid::kClearList, control, {}), kOk);
    EXPECT_FALSE(BoolResult(dispid::kAnyRinging, control));

    EXPECT_EQ(point->Unadvise(cookie), kOk);
    // A cookie is used up by the first Unadvise and then names no connection.
    EXPECT_EQ(point->Unadvise(cookie), kNoConnection);
    point->Release();
    container->Release();
    sink->Release();
    // The connection point, its container and the sink are released already, so the control is the
    // one object still keeping the module loaded.
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kFalse);
    control->Release();
    // This also checks the reference counts: an interface pointer left unreleased above would keep
    // the control alive and the answer at kFalse.
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kOk);

    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllUnregisterServerName), kOk);
    EXPECT_EQ(loader.CreateInstance(std::string("TELVANE.PBXlistviewCtrl.1"), kIidIDispatch, &object),
              kClassNotRegistered);
    // The variable still held the old control's address before the call, so null shows that a
    // failed creation clears the output.
    EXPECT_EQ(object, nullptr);
}

TEST_F(TelvaneModuleTest, ClassObjectsAndTheirErrors) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    const Loader loader;
    void* object = nullptr;
    // Well formed but registered by nobody, so the lookup fails on the class and not on the text.
    const Guid unknownClass = *Guid::Parse("{6A3F0C47-5B7E-4D92-8E1A-C47B20D95F18}");
    EXPECT_EQ(loader.GetClassObject(unknownClass, kIidIClassFactory, &object), kClassNotRegistered);

    ASSERT_EQ(loader.GetClassObject(kClsidPBXlistviewCtrl, kIidIClassFactory, &object), kOk);
    auto* factory = static_cast<IClassFactory*>(object);
    EXPECT_EQ(factory->CreateInstance(nullptr, kIidIDispatch, nullptr), kNullPointer);
    // A non-null first argument asks for aggregation, which the control refuses. Here the factory
    // merely serves as some outer object.
    EXPECT_EQ(factory->CreateInstance(factory, kIidIDispatch, &object), kNoAggregation);
    // The variable held the factory's address until now, so the refused call must have cleared it.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, kIidIClassFactory, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->LockServer(true), kOk);
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kFalse);
    EXPECT_EQ(factory->LockServer(false), kOk);
    // The factory is still held at this point, yet the module reports that it can go. Locks and
    // live controls count, a class object alone does not. It also shows that the failed creation
    // above left no control behind.
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kOk);
    factory->Release();

    // The control's answers to a container, and a widget destroyed under it.
    ASSERT_EQ(loader.CreateInstance(kClsidPBXlistviewCtrl, kIidIWidgetObject, &object), kOk);
    auto* visual = static_cast<IWidgetObject*>(object);
    // The same value that registration writes under MiscStatus\1; the two have to be changed
    // together.
    EXPECT_EQ(visual->MiscStatus(), 0x30091u);
    ASSERT_NE(visual->Widget(), nullptr);
    EXPECT_EQ(visual->Widget()->size(), QSize(400, 140));
    EXPECT_EQ(visual->DoVerb(0), kNotImplemented);
    EXPECT_EQ(visual->DoVerb(kVerbProperties), kOk);
    void* dispatchPointer = nullptr;
    ASSERT_EQ(visual->QueryInterface(kIidDPBXlistview, &dispatchPointer), kOk);
    auto* dispatch = static_cast<IDispatch*>(dispatchPointer);
    // Stands for a container that destroys its child widgets before it releases the control.
    delete visual->Widget();
    EXPECT_EQ(visual->Widget(), nullptr);
    // The control outlives its widget and must notice the loss, so a call then fails with an error
    // code instead of reaching the destroyed window.
    EXPECT_EQ(Call(dispid::kClearList, dispatch, {}), kUnexpected);
    EXPECT_EQ(visual->DoVerb(kVerbProperties), kUnexpected);
    dispatch->Release();
    // The last release has to cope with the widget being gone already and must not delete it
    // again.
    visual->Release();

    // The property page.
    ASSERT_EQ(loader.CreateInstance(kClsidPBXlistviewPropPage, kIidIWidgetObject, &object), kOk);
    auto* page = static_cast<IWidgetObject*>(object);
    EXPECT_EQ(page->Widget()->windowTitle(), "General");
    EXPECT_EQ(page->DoVerb(kVerbProperties), kNotImplemented);
    // The page is a visual object without automation methods, so it does not answer to IDispatch.
    EXPECT_EQ(page->QueryInterface(kIidIDispatch, &object), kNoInterface);
    page->Release();
    EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kOk);
}

// Connects a sink to a control through its connection point.
void Connect(IDispatch* control, IDispatch* sink) {
    void* containerPointer = nullptr;
    ASSERT_EQ(control->QueryInterface(kIidIConnectionPointContainer, &containerPointer), kOk);
    auto* container = static_cast<IConnectionPointContainer*>(containerPointer);
    IConnectionPoint* point = nullptr;
    // A failed ASSERT leaves only this helper. The calling test would carry on with the sink not
    // connected.
    ASSERT_EQ(container->FindConnectionPoint(kIidDPBXlistviewEvents, &point), kOk);
    std::uint32_t cookie = 0;
    // The cookie is dropped, so the caller cannot disconnect; the connection lasts as long as the
    // control does.
    EXPECT_EQ(point->Advise(sink, &cookie), kOk);
    point->Release();
    container->Release();
}

// The sink gives up the last host reference while the control is still inside the code that raised
// the event. The control has to keep itself alive until that call or tick has finished.
TEST_F(TelvaneModuleTest, HostMayReleaseTheControlInsideAnEvent) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    struct Case {
        const char* name;
        std::function<void(IDispatch*)> provoke;
    };
    const Case cases[] = {
        {"inside a late-bound call",
         [](IDispatch* control) {
             // This call and the next must raise no event. The sink releases the control on the
             // first one, and KBSelFinish still needs it.
             EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(1, 0, "31")), kOk);
             EXPECT_EQ(Call(dispid::kKBSelStart, control, {}), kOk);
             EXPECT_EQ(Call(dispid::kKBSelFinish, control, {Variant::Bool(false)}), kOk);
         }},
        {"inside a tick",
         [](IDispatch* control) {
             // With a timeout of 1 the first tick already raises the notification, so the release
             // happens while the list is handling that tick.
             EXPECT_EQ(Call(dispid::kSetRingingTimeout, control, {Variant::I2(1)}), kOk);
             EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(1, 4, "31")), kOk);
             Tick(control);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = nullptr;
        ASSERT_EQ(Loader().CreateInstance(std::string(kProgIdPBXlistviewCtrl), kIidIDispatch, &object), kOk);
        auto* control = static_cast<IDispatch*>(object);
        auto* sink = new RecordingSink();
        Connect(control, sink);
        sink->onEvent = [&sink, control] {
            sink->onEvent = nullptr;
            control->Release();  // the host's only reference
        };
        // The pointer must not be used after this line, since the control has been released during
        // it.
        c.provoke(control);
        EXPECT_EQ(sink->events.size(), 1u);
        // Shows that the control was really destroyed once its call had finished, not merely kept
        // alive.
        EXPECT_EQ(Loader::CallModuleFunction(kModule, kDllCanUnloadNowName), kOk);
        // The sink is still valid here because the test's own reference outlasts the one held by
        // the connection.
        sink->Release();
    }
}

TEST_F(TelvaneModuleTest, HostSavesTheControlAndLoadsItIntoANewOne) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    // Hands the caller the single reference to a new control, which the caller must release.
    const auto create = [] {
        void* object = nullptr;
        EXPECT_EQ(Loader().CreateInstance(std::string(kProgIdPBXlistviewCtrl), kIidIDispatch, &object), kOk);
        return static_cast<IDispatch*>(object);
    };
    // The returned interface carries its own reference, so it has to be released in addition to
    // the control.
    const auto persistence = [](IDispatch* control) {
        void* object = nullptr;
        EXPECT_EQ(control->QueryInterface(kIidIPersistStream, &object), kOk);
        return static_cast<IPersistStream*>(object);
    };

    IDispatch* first = create();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Call(dispid::kResize, first, {Variant::I2(380), Variant::I2(120)}), kOk);
    // The 20 is stored as 30, so the saved state holds the corrected width and not the requested
    // one.
    EXPECT_EQ(Call(dispid::kSetColumnWidths, first, {Variant::I2(80), Variant::I2(20), Variant::I2(150)}), kOk);
    EXPECT_EQ(Call(dispid::kSetRingingTimeout, first, {Variant::I2(4)}), kOk);
    // Three rows in different states, idle, ringing and active, so the saved bytes must carry
    // status, priority and caller text.
    EXPECT_EQ(Call(dispid::kItemEvent, first, ItemArgs(0, 0, "40")), kOk);
    EXPECT_EQ(Call(dispid::kItemEvent, first, ItemArgs(1, 4, "7", "0123")), kOk);
    EXPECT_EQ(Call(dispid::kItemEvent, first, ItemArgs(2, 2, "12", "Harbour Office")), kOk);
    IPersistStream* saving = persistence(first);
    ASSERT_NE(saving, nullptr);
    Guid clsid;
    EXPECT_EQ(saving->GetClassID(&clsid), kOk);
    EXPECT_EQ(clsid, kClsidPBXlistviewCtrl);
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(saving->Save(saved), kOk);
    saving->Release();
    first->Release();  // the rows go with the control

    IDispatch* second = create();
    ASSERT_NE(second, nullptr);
    // The rows are shared within the process, so this confirms that none of the first control's
    // are left to make the load appear to work.
    EXPECT_FALSE(BoolResult(dispid::kIsPickupAble, second, {Variant::Text("7")}));
    IPersistStream* loading = persistence(second);
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->Load(saved.data(), saved.size()), kOk);
    std::vector<std::uint8_t> loaded;
    ASSERT_EQ(loading->Save(loaded), kOk);
    // Saving again right after loading must give the same bytes, which covers fields that no
    // method here can read back.
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(ListWindow(second)->size(), QSize(380, 120));
    std::int16_t widths[3] = {};
    EXPECT_EQ(Call(dispid::kGetColumnWidths, second,
                   {Variant::I2Ref(&widths[0]), Variant::I2Ref(&widths[1]), Variant::I2Ref(&widths[2])}),
              kOk);
    EXPECT_EQ((std::vector<std::int16_t>{widths[0], widths[1], widths[2]}), (std::vector<std::int16_t>{80, 30, 150}));
    EXPECT_TRUE(BoolResult(dispid::kIsPickupAble, second, {Variant::Text("7")}));
    // The row for trunk 12 was loaded too, but as an active call, which cannot be picked up.
    EXPECT_FALSE(BoolResult(dispid::kIsPickupAble, second, {Variant::Text("12")}));

    // Bytes that are not a saved state of this control change nothing.
    std::vector<std::uint8_t> foreign = saved;
    foreign[0] = 4;  // stamp 0x10004
    const std::string text = "TELVANE REGISTRY 1\n";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"truncated", std::vector<std::uint8_t>(saved.begin(), saved.end() - 1)},
        {"another version", foreign},
        {"another file", std::vector<std::uint8_t>(text.begin(), text.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loading->Load(c.bytes.data(), c.bytes.size()), kInvalidData);
        std::vector<std::uint8_t> after;
        ASSERT_EQ(loading->Save(after), kOk);
        // Compares the full state after each refused load, so a partly applied one would show.
        EXPECT_EQ(after, saved);
    }
    // A null pointer with a length is a caller's error and gets its own code. The empty case
    // above, with length 0, counts as invalid data instead, though data() of an empty vector may
    // be null as well.
    EXPECT_EQ(loading->Load(nullptr, 4), kNullPointer);

    // The loaded ringing timeout runs: trunk 7 stops ringing after 4 ticks.
    Tick(second, 4);
    // The fourth tick turns the row idle, so it can no longer be picked up. The refused loads in
    // between have not disturbed the loaded timeout.
    EXPECT_FALSE(BoolResult(dispid::kIsPickupAble, second, {Variant::Text("7")}));
    loading->Release();
    second->Release();
}

// Separates the two ways to call: looking up a name needs the type library's registration, while a
// call by number does not.
TEST_F(TelvaneModuleTest, NamesNeedTheRegisteredTypeLibrary) {
    ASSERT_EQ(Loader::CallModuleFunction(kModule, kDllRegisterServerName), kOk);
    void* object = nullptr;
    ASSERT_EQ(Loader().CreateInstance(std::string(kProgIdPBXlistviewCtrl), kIidIDispatch, &object), kOk);
    auto* control = static_cast<IDispatch*>(object);
    // Remove only the type library's registration.
    ASSERT_EQ(Registry(m_registryPath).Update([](RegistryData& d) {
        // Removes the key together with its subkeys. The class entries stay, and the control was
        // created before this step.
        Registry::DeleteTree(d, TypeLibraryKey());
        return kOk;
    }),
              kOk);
    DispId id = 0;
    EXPECT_EQ(control->GetIDsOfNames("ItemEvent", &id), kLibraryNotRegistered);
    // The number is compiled into the test, so a host that knows it can go on without the type
    // library.
    EXPECT_EQ(Call(dispid::kItemEvent, control, ItemArgs(1, 0, "31")), kOk);
    // An unknown number is reported as a missing member, which a host can tell apart from an
    // unregistered library.
    EXPECT_EQ(Call(99, control, {}), kMemberNotFound);
    EXPECT_EQ(Call(dispid::kClearList, control, {}), kOk);
    control->Release();
}

}  // namespace
}  // namespace telvane
