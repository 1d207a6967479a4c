#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

/// 64-bit FNV-1a over a run of bytes, fed in pieces of any size: the
/// checksum of the network files' manifest and of the geometry file.
/// Not a defence against a forger, only against damage and mix-ups.
class ContentHash {
public:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    void Add(const void* bytes, std::size_t size) noexcept {
        const auto* at = static_cast<const unsigned char*>(bytes);
        std::uint64_t hash = m_hash;
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= at[i];
            hash *= kPrime;
        }
        m_hash = hash;
    }
    /// A 16-bit word, low byte first.
    void AddWord(std::uint16_t word) noexcept {
        const unsigned char bytes[2] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8)};
        Add(bytes, sizeof bytes);
    }
    std::uint64_t Value() const noexcept { return m_hash; }

private:
    std::uint64_t m_hash = kOffsetBasis;
};

}  // namespace tarvo
