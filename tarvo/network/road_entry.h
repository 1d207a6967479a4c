#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvo {

/// A road number with its name of up to 8 characters, kept with a
/// terminating NUL in 9 bytes.
struct RoadEntry {
    static constexpr std::size_t kNameLength = 8;

    std::uint16_t road = 0;
    char name[kNameLength + 1] = {};

    std::string Name() const { return std::string(name, strnlen(name, kNameLength)); }
    void SetName(const std::string& text) {
        std::memset(name, 0, sizeof name);
        std::memcpy(name, text.data(), std::min(text.size(), kNameLength));
    }
};

}  // namespace tarvo
