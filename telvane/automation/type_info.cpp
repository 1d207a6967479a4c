/*
 * Looks up methods in interface tables by number or by name and checks a call's arguments against
 * the method found. The lookups return a pointer into the interface's own method list, or null, so
 * it lasts only as long as that list is unchanged.
 */
#include "telvane/automation/type_info.h"

#include <cctype>

namespace telvane::automation {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The leniency runs one way: an I2 argument fits a Bool parameter, but a Bool argument does not
// fit an I2 parameter.
bool Accepts(Variant::Type parameter, Variant::Type argument) {
    if (parameter == Variant::Type::Bool) {
        return argument == Variant::Type::Bool || argument == Variant::Type::I2;
    }
    return parameter == argument;
}

}  // namespace

const MethodInfo* InterfaceInfo::FindMethod(DispId dispId) const {
    for (const MethodInfo& method : methods) {
        if (method.dispId == dispId) {
            return &method;
        }
    }
    return nullptr;
}

// Scans in table order, so of two names differing only in case the first wins.
const MethodInfo* InterfaceInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo& method : methods) {
        if (SameName(method.name, name)) {
            return &method;
        }
    }
    return nullptr;
}

HRESULT CheckArguments(const MethodInfo& method, const std::vector<Variant>& args) {
    // The counts must agree before the loop, which uses one index for both lists.
    if (args.size() != method.params.size()) {
        return kBadParamCount;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!Accepts(method.params[i].type, args[i].GetType())) {
            return kTypeMismatch;
        }
    }
    return kOk;
}

}  // namespace telvane::automation
