#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "telvane/automation/guid.h"
#include "telvane/automation/hresult.h"
#include "telvane/automation/unknown.h"
#include "telvane/automation/variant.h"

namespace telvane::automation {

// A type library held as data: what late-bound callers may ask for by name
// and what the arguments of each call must be.
struct ParamInfo {
    const char* name;
    Variant::Type type;
};

struct MethodInfo {
    DispId dispId;
    const char* name;
    std::vector<ParamInfo> params;
    Variant::Type result;  // Empty: no result
};

struct InterfaceInfo {
    const char* name;
    Guid iid;
    const char* helpString;
    std::vector<MethodInfo> methods;

    const MethodInfo* FindMethod(DispId dispId) const;
    // Names compare without regard to ASCII case, as late binding does.
    const MethodInfo* FindMethod(std::string_view name) const;
};

struct CoClassInfo {
    const char* name;
    Guid clsid;
    const char* helpString;
    const InterfaceInfo* defaultInterface;
    const InterfaceInfo* defaultSource;
};

struct TypeLibraryInfo {
    const char* name;
    Guid libid;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t locale;
    const char* helpFile;
    const char* helpString;
    std::vector<const InterfaceInfo*> interfaces;
    CoClassInfo coClass;
};

// kBadParamCount when the number of arguments differs, kTypeMismatch when
// an argument has the wrong type. A BOOL parameter also takes an I2 (non-zero
// is true); a text parameter takes only a text.
HRESULT CheckArguments(const MethodInfo& method, const std::vector<Variant>& args);

}  // namespace telvane::automation
