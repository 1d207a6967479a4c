#pragma once

#include <cstddef>

namespace tarvo {

/// The key of scrambled token files: byte i of such a file is the plain byte
/// exclusive-or'ed with kTokenKey[i mod kTokenKeyLength]. Whatever writes
/// token files uses the same key.
inline constexpr char kTokenKey[] = "QZMVX";
inline constexpr std::size_t kTokenKeyLength = sizeof kTokenKey - 1;

/// Scrambles or unscrambles (the operation is its own inverse) n bytes that
/// start at file offset 0.
inline void ApplyTokenKey(char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(bytes[i] ^ kTokenKey[i % kTokenKeyLength]);
}

}  // namespace tarvo
