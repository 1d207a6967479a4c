#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo {

class BuiltNetwork;

/// What ties a hierarchy to the network it was made for: the counts and a
/// 64-bit FNV-1a checksum of every node's firstLink and every link record,
/// word by word as the wide files hold them (a narrow network's records
/// widened first, the flags bits set at load included).
struct NetworkStamp {
    std::uint32_t nodeCount = 0;
    std::uint32_t linkCount = 0;
    std::uint64_t checksum = 0;

    static NetworkStamp Of(const BuiltNetwork& network);
    bool operator==(const NetworkStamp&) const = default;
};

/// 64-bit FNV-1a over bytes, continuing from `hash`.
std::uint64_t Fnv1a(const void* bytes, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace tarvo
