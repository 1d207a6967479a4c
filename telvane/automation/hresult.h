#pragma once

#include <cstdint>
#include <string>

namespace telvane::automation {

// Result codes of the automation layer: negative means failure. The values
// are the conventional ones, so a host can compare them with its own tables.
using HRESULT = std::int32_t;

constexpr HRESULT MakeFailure(std::uint32_t code) { return static_cast<HRESULT>(code); }

inline constexpr HRESULT kOk = 0;
inline constexpr HRESULT kFalse = 1;
inline constexpr HRESULT kNotImplemented = MakeFailure(0x80004001);
inline constexpr HRESULT kNoInterface = MakeFailure(0x80004002);
inline constexpr HRESULT kNullPointer = MakeFailure(0x80004003);
inline constexpr HRESULT kFail = MakeFailure(0x80004005);
inline constexpr HRESULT kUnexpected = MakeFailure(0x8000FFFF);
inline constexpr HRESULT kOutOfMemory = MakeFailure(0x8007000E);
// Saved state that is truncated, of another class or version, or impossible.
inline constexpr HRESULT kInvalidData = MakeFailure(0x8007000D);
inline constexpr HRESULT kWrongThread = MakeFailure(0x8001010E);
// Late-bound calls.
inline constexpr HRESULT kMemberNotFound = MakeFailure(0x80020003);
inline constexpr HRESULT kTypeMismatch = MakeFailure(0x80020005);
inline constexpr HRESULT kUnknownName = MakeFailure(0x80020006);
inline constexpr HRESULT kBadParamCount = MakeFailure(0x8002000E);
inline constexpr HRESULT kLibraryNotRegistered = MakeFailure(0x8002801D);
// Class objects and the registry.
inline constexpr HRESULT kNoAggregation = MakeFailure(0x80040110);
inline constexpr HRESULT kClassNotAvailable = MakeFailure(0x80040111);
inline constexpr HRESULT kRegistryRead = MakeFailure(0x80040150);
inline constexpr HRESULT kRegistryWrite = MakeFailure(0x80040151);
inline constexpr HRESULT kClassNotRegistered = MakeFailure(0x80040154);
inline constexpr HRESULT kInvalidClassString = MakeFailure(0x800401F3);
inline constexpr HRESULT kModuleNotFound = MakeFailure(0x800401F8);
inline constexpr HRESULT kErrorInModule = MakeFailure(0x800401F9);
// Self-registration.
inline constexpr HRESULT kSelfRegTypeLib = MakeFailure(0x80040200);
inline constexpr HRESULT kSelfRegClass = MakeFailure(0x80040201);
// Connection points (the first shares its value with kSelfRegTypeLib).
inline constexpr HRESULT kNoConnection = MakeFailure(0x80040200);
inline constexpr HRESULT kCannotConnect = MakeFailure(0x80040202);

constexpr bool Succeeded(HRESULT result) { return result >= 0; }
constexpr bool Failed(HRESULT result) { return result < 0; }

// "0x80040154 (class not registered)" and the like, for logs and test output.
std::string DescribeResult(HRESULT result);

}  // namespace telvane::automation
