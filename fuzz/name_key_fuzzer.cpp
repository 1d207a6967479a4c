// A place name through the name key, with the built-in fold table and with a
// fold table taken from the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tarvo/gazetteer/name_key.h"

namespace {

void CheckKey(const char (&key)[tarvo::NameKey::kBufferSize]) {
    // 12 key characters and the NUL, nothing written past them.
    if (key[tarvo::NameKey::kLength] != 0) __builtin_trap();
    for (std::size_t i = tarvo::NameKey::kLength + 1; i < sizeof key; ++i) {
        if (key[i] != '\x5A') __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first 128 bytes, when there are that many, are also tried as a
    // fold table; every byte of the input is a name.
    const std::string name(reinterpret_cast<const char*>(data), size);
    char key[tarvo::NameKey::kBufferSize];
    std::memset(key, 0x5A, sizeof key);
    tarvo::BuildNameKey(key, name.c_str());
    CheckKey(key);

    const tarvo::NameKey nameKey(name);
    if (std::memcmp(nameKey.Data(), key, tarvo::NameKey::kLength) != 0) __builtin_trap();

    if (size > 128) {
        std::array<std::uint8_t, 128> table;
        std::memcpy(table.data(), data, table.size());
        std::memset(key, 0x5A, sizeof key);
        tarvo::BuildNameKey(key, name.c_str() + 128, table.data());
        CheckKey(key);
    }
    return 0;
}
