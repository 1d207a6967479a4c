#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo::detail {

/// CRC-32 (the polynomial of zip and PNG) of size bytes, continuing from crc
/// so that a long run can be checked in pieces. Start with 0.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace tarvo::detail
