#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace tarvo {

// Every binary file of a network is little-endian. Records are read straight
// into arrays and used in place, which is only right on a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "network records are used in place and need a little-endian host");

inline std::uint16_t ReadLittle16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline std::uint32_t ReadLittle32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

inline void AppendLittle16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

inline void AppendLittle32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace tarvo
