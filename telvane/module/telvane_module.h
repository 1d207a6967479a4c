#pragma once

#include "telvane/automation/guid.h"
#include "telvane/automation/hresult.h"

#define TELVANE_API __attribute__((visibility("default")))

// The entry points of libtelvane.so, its only exports. None throws.
//
// DllRegisterServer and DllUnregisterServer write to and remove from the
// registry file named by the environment (see automation::Registry):
// 0 on success, 0x80040200 when the type library could not be
// (un)registered, 0x80040201 when the classes could not. DllGetClassObject
// hands out the class factory of the control or of its property page (with
// one reference) and fails with 0x80040111 for any other class.
// DllCanUnloadNow answers 0 when no object and no lock is left, else 1.
extern "C" {
TELVANE_API telvane::automation::HRESULT DllRegisterServer();
TELVANE_API telvane::automation::HRESULT DllUnregisterServer();
TELVANE_API telvane::automation::HRESULT DllGetClassObject(const telvane::automation::Guid* clsid,
                                                           const telvane::automation::Guid* iid, void** object);
TELVANE_API telvane::automation::HRESULT DllCanUnloadNow();
}
