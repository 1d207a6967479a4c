/*
 * Describes the control's type library as tables in memory: one interface for the control's
 * methods, one for its events, and a library record that points to both. Each table is built on
 * the first call of its accessor and stays at the same address until the process ends, so callers
 * may keep references. FormatEvent looks its events up here, so a changed name or parameter list
 * also changes what it accepts and prints.
 */
#include "telvane/typelib/telvane_type_library.h"

namespace telvane {

namespace {

using automation::InterfaceInfo;
using automation::MethodInfo;
using automation::ParamInfo;
using Type = automation::Variant::Type;

// These helpers pair a parameter name with its Variant type, so that a table row reads like a
// signature.
constexpr ParamInfo I2(const char* name) { return {name, Type::I2}; }
constexpr ParamInfo Bool(const char* name) { return {name, Type::Bool}; }
constexpr ParamInfo Text(const char* name) { return {name, Type::Text}; }
constexpr ParamInfo I2Ref(const char* name) { return {name, Type::I2Ref}; }

// ItemEvent and ItemEventAnyRinging take the same five arguments and differ only in their result
// type; sharing the list keeps the two rows in step.
std::vector<ParamInfo> ItemEventParams() {
    return {I2("Status"), I2("Priority"), Text("ExtNo"), Text("Trunk"), Text("Identity")};
}

}  // namespace

// Each row holds the dispatch identifier, name, parameters and result type; Type::Empty stands for
// no result. Parameter order is the order in which arguments are matched and must agree with the
// code that carries out the call.
const InterfaceInfo& DPBXlistviewInterface() {
    static const InterfaceInfo info{
        "_DPBXlistview",
        kIidDPBXlistview,
        "Dispatch interface for PBXlistview Control",
        {
            {dispid::kItemEvent, "ItemEvent", ItemEventParams(), Type::Empty},
            {dispid::kClearList, "ClearList", {}, Type::Empty},
            {dispid::kSetIdleShrinkDelay, "SetIdleShrinkDelay", {I2("Delay")}, Type::Empty},
            {dispid::kKBSelStart, "KBSelStart", {}, Type::Empty},
            {dispid::kKBSelUp, "KBSelUp", {}, Type::Empty},
            {dispid::kKBSelDown, "KBSelDown", {}, Type::Empty},
            {dispid::kKBSelFinish, "KBSelFinish", {Bool("Escape")}, Type::Empty},
            {dispid::kIsPickupAble, "IsPickupAble", {Text("TrunkID")}, Type::Bool},
            {dispid::kIdentityUpdate, "IdentityUpdate", {Text("CLI_Number"), Text("NewIdent")}, Type::Empty},
            {dispid::kResize, "Resize", {I2("width"), I2("height")}, Type::Empty},
            {dispid::kAnyRinging, "AnyRinging", {}, Type::Bool},
            {dispid::kSetColumnWidths, "SetColumnWidths", {I2("Col0"), I2("Col1"), I2("Col2")}, Type::Empty},
            {dispid::kGetColumnWidths, "GetColumnWidths", {I2Ref("Col0"), I2Ref("Col1"), I2Ref("Col2")}, Type::Empty},
            {dispid::kSetRingingTimeout, "SetRingingTimeout", {I2("Timeout")}, Type::Empty},
            {dispid::kItemEventAnyRinging, "ItemEventAnyRinging", ItemEventParams(), Type::Bool},
            {dispid::kSetThisExtension, "SetThisExtension", {Text("ExtNum")}, Type::Empty},
            {dispid::kThisExtensionRinging, "ThisExtensionRinging", {}, Type::Empty},
            {dispid::kSetNoTrunkPickup, "SetNoTrunkPickup", {Bool("NoTrunkPickup")}, Type::Empty},
            {dispid::kSetIdleTimeout, "SetIdleTimeout", {I2("theTimeout")}, Type::Empty},
            {dispid::kIdentityPriorityUpdate,
             "IdentityPriorityUpdate",
             {Text("CLI_Number"), Text("NewIdent"), I2("NewPriority")},
             Type::Empty},
            {dispid::kSetSimpleMode, "SetSimpleMode", {}, Type::Empty},
            {dispid::kSetTrunkLabel, "SetTrunkLabel", {Text("TrunkID"), Text("TrunkLabel")}, Type::Empty},
        },
    };
    return info;
}

// These identifiers run from 1 to 4 and overlap those of the method interface, so an identifier
// has a meaning only together with its interface: 1 is TrunkItemClick here but ItemEvent there.
const InterfaceInfo& DPBXlistviewEventsInterface() {
    static const InterfaceInfo info{
        "_DPBXlistviewEvents",
        kIidDPBXlistviewEvents,
        "Event interface for PBXlistview Control",
        {
            {dispid::kTrunkItemClick, "TrunkItemClick", {Text("TrunkID")}, Type::Empty},
            {dispid::kAllIdleShrink, "AllIdleShrink", {}, Type::Empty},
            {dispid::kNoLongerIdleExpand, "NoLongerIdleExpand", {}, Type::Empty},
            {dispid::kTimeoutNotification, "TimeoutNotification", {I2("TimeoutType"), Text("TrunkID")}, Type::Empty},
        },
    };
    return info;
}

std::string TypeLibraryVersionText() {
    return std::to_string(kTypeLibraryMajor) + "." + std::to_string(kTypeLibraryMinor);
}

std::string TypeLibraryKey() {
    return "HKEY_CLASSES_ROOT\\TypeLib\\" + kLibidTelvane.ToString() + "\\" + TypeLibraryVersionText();
}

// The record stores the addresses of the two interface tables. Calling their accessors in the
// initializer builds the tables first, and since statics are destroyed in reverse order, they also
// outlive the record.
const automation::TypeLibraryInfo& TelvaneTypeLibrary() {
    static const automation::TypeLibraryInfo library{
        "TELVANELib",
        kLibidTelvane,
        kTypeLibraryMajor,
        kTypeLibraryMinor,
        0x409,
        "telvane.hlp",
        "telvane ActiveX Control module",
        {&DPBXlistviewInterface(), &DPBXlistviewEventsInterface()},
        {"PBXlistview", kClsidPBXlistviewCtrl, "PBXlistview Control", &DPBXlistviewInterface(),
         &DPBXlistviewEventsInterface()},
    };
    return library;
}

}  // namespace telvane
