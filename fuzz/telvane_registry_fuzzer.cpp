// Telvane's registry text file through its parser; whatever it accepts must
// come back unchanged from the text written for it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "telvane/automation/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using telvane::automation::Registry;
    using telvane::automation::RegistryData;
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegistryData parsed;
    if (Registry::Parse(text, parsed) != telvane::automation::kOk) {
        if (!parsed.empty()) __builtin_trap();  // a refused file leaves nothing behind
        return 0;
    }
    RegistryData reparsed;
    if (Registry::Parse(Registry::Serialise(parsed), reparsed) != telvane::automation::kOk) __builtin_trap();
    if (reparsed != parsed) __builtin_trap();
    int deletions = 0;
    for (const auto& [key, values] : parsed) {
        if (++deletions > 8) break;
        RegistryData copy = parsed;
        if (!Registry::DeleteTree(copy, key) || copy.count(key) != 0) __builtin_trap();
    }
    return 0;
}
