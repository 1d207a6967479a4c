/*
 * Turns a result code into text for logs by pairing its hexadecimal value with a short phrase from
 * a fixed table.
 */
#include "telvane/automation/hresult.h"

#include <cstdio>

namespace telvane::automation {

namespace {

// Returns string literals, so the pointer stays valid and is never null, even for a code without a
// case.
const char* ResultName(HRESULT result) {
    switch (result) {
        case kOk:
            return "success";
        case kFalse:
            return "success, false";
        case kNotImplemented:
            return "not implemented";
        case kNoInterface:
            return "no such interface";
        case kNullPointer:
            return "null pointer";
        case kFail:
            return "unspecified failure";
        case kUnexpected:
            return "unexpected failure";
        case kOutOfMemory:
            return "out of memory";
        case kInvalidData:
            return "invalid data";
        case kWrongThread:
            return "called on the wrong thread";
        case kMemberNotFound:
            return "member not found";
        case kTypeMismatch:
            return "type mismatch";
        case kUnknownName:
            return "unknown name";
        case kBadParamCount:
            return "wrong number of parameters";
        case kLibraryNotRegistered:
            return "type library not registered";
        case kNoAggregation:
            return "class does not support aggregation";
        case kClassNotAvailable:
            return "class not available from this module";
        case kRegistryRead:
            return "could not read the registry";
        case kRegistryWrite:
            return "could not write the registry";
        case kClassNotRegistered:
            return "class not registered";
        case kInvalidClassString:
            return "invalid class string";
        case kModuleNotFound:
            return "module not found";
        case kErrorInModule:
            return "error in module";
        // kNoConnection has this same value; a case of its own would be a duplicate label and not
        // compile, so the phrase covers both meanings.
        case kSelfRegTypeLib:
            return "type library registration failed, or no connection";
        case kSelfRegClass:
            return "class registration failed";
        case kCannotConnect:
            return "cannot connect";
        // Other codes, successes included, end here; DescribeResult still prints their number, so
        // they can be told apart.
        default:
            return "unknown result";
    }
}

}  // namespace

std::string DescribeResult(HRESULT result) {
    // The longest phrase, the one for kSelfRegTypeLib, makes 63 characters in all; snprintf would
    // cut off a text that did not fit.
    char text[96];
    // The cast keeps the bit pattern of a negative code, so kFail prints as 0x80004005.
    std::snprintf(text, sizeof text, "0x%08X (%s)", static_cast<unsigned>(result), ResultName(result));
    return text;
}

}  // namespace telvane::automation
