/*
 * Fixes the identities under which the control is known to its clients: the GUIDs, the
 * programmatic identifiers, the library version and the dispatch identifiers. The interface tables
 * are built from these constants, and the accessors at the end hand out the tables. Clients and
 * registry entries hold copies of these values, so changing one cuts off whatever was built or
 * registered with the old value.
 */
#pragma once

#include <string>

#include "telvane/automation/guid.h"
#include "telvane/automation/type_info.h"
#include "telvane/automation/unknown.h"

namespace telvane {

// Identifiers of the call-list control's library, interfaces and classes.
inline constexpr automation::Guid kLibidTelvane = *automation::Guid::Parse("{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}");
// The constants are constexpr, so Parse runs at compile time and a text that yields no Guid stops
// the build. The five identifiers differ only in the last digit of their first group, 2 to 6.
inline constexpr automation::Guid kIidDPBXlistview = *automation::Guid::Parse("{6A3F0C43-5B7E-4D92-8E1A-C47B20D95F18}");
inline constexpr automation::Guid kIidDPBXlistviewEvents =
    *automation::Guid::Parse("{6A3F0C44-5B7E-4D92-8E1A-C47B20D95F18}");
inline constexpr automation::Guid kClsidPBXlistviewCtrl =
    *automation::Guid::Parse("{6A3F0C45-5B7E-4D92-8E1A-C47B20D95F18}");
inline constexpr automation::Guid kClsidPBXlistviewPropPage =
    *automation::Guid::Parse("{6A3F0C46-5B7E-4D92-8E1A-C47B20D95F18}");

// The trailing 1 is the version of the class, separate from the library version 1.5.
inline constexpr const char* kProgIdPBXlistviewCtrl = "TELVANE.PBXlistviewCtrl.1";
inline constexpr const char* kProgIdPBXlistviewPropPage = "TELVANE.PBXlistviewPropPage.1";

// Every registration and every lookup uses version 1.5.
inline constexpr std::uint16_t kTypeLibraryMajor = 1;
// Both version numbers go into the library record and into TypeLibraryKey, so a change here also
// moves the registry key.
inline constexpr std::uint16_t kTypeLibraryMinor = 5;

// Dispatch identifiers of the control's methods and events.
namespace dispid {
// Clients may bind to these numbers without asking for the name, so a published number must keep
// its method; a new method takes a new number.
inline constexpr automation::DispId kItemEvent = 1;
inline constexpr automation::DispId kClearList = 2;
inline constexpr automation::DispId kSetIdleShrinkDelay = 3;
inline constexpr automation::DispId kKBSelStart = 4;
inline constexpr automation::DispId kKBSelUp = 5;
inline constexpr automation::DispId kKBSelDown = 6;
inline constexpr automation::DispId kKBSelFinish = 7;
inline constexpr automation::DispId kIsPickupAble = 8;
inline constexpr automation::DispId kIdentityUpdate = 9;
inline constexpr automation::DispId kResize = 10;
inline constexpr automation::DispId kAnyRinging = 11;
inline constexpr automation::DispId kSetColumnWidths = 12;
inline constexpr automation::DispId kGetColumnWidths = 13;
inline constexpr automation::DispId kSetRingingTimeout = 14;
inline constexpr automation::DispId kItemEventAnyRinging = 15;
inline constexpr automation::DispId kSetThisExtension = 16;
inline constexpr automation::DispId kThisExtensionRinging = 17;
inline constexpr automation::DispId kSetNoTrunkPickup = 18;
inline constexpr automation::DispId kSetIdleTimeout = 19;
inline constexpr automation::DispId kIdentityPriorityUpdate = 20;
inline constexpr automation::DispId kSetSimpleMode = 21;
inline constexpr automation::DispId kSetTrunkLabel = 22;

// Event numbers start again at 1. They have the same type as the method numbers, so the compiler
// does not notice when one is used for the other.
inline constexpr automation::DispId kTrunkItemClick = 1;
inline constexpr automation::DispId kAllIdleShrink = 2;
inline constexpr automation::DispId kNoLongerIdleExpand = 3;
inline constexpr automation::DispId kTimeoutNotification = 4;
}  // namespace dispid

// "1.5", and the registry key of the registered type library.
std::string TypeLibraryVersionText();
std::string TypeLibraryKey();

// TELVANELib: the dispatch interface, the event interface and the control
// class, with every method's parameters.
const automation::TypeLibraryInfo& TelvaneTypeLibrary();
// Each returns the same object on every call, which lets the library record keep its address.
const automation::InterfaceInfo& DPBXlistviewInterface();
const automation::InterfaceInfo& DPBXlistviewEventsInterface();

}  // namespace telvane
