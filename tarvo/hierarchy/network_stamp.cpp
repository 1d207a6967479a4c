/*
 * Condenses a network into its two counts and one checksum, chaining the first-link values and
 * then the link records through a single running hash.
 */
#include "tarvo/hierarchy/network_stamp.h"

#include <cstddef>

#include "tarvo/network/built_network.h"

namespace tarvo {

std::uint64_t Fnv1a(const void* bytes, std::size_t size, std::uint64_t hash) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

NetworkStamp NetworkStamp::Of(const BuiltNetwork& network) {
    NetworkStamp stamp;
    stamp.nodeCount = network.NodeCount();
    stamp.linkCount = network.LinkCount();
    // Zero bytes return the starting value without reading the null pointer.
    std::uint64_t hash = Fnv1a(nullptr, 0);
    // The bound is inclusive, so for 3 nodes the entries 0 to 4 are hashed.
    for (std::uint32_t node = 0; node <= stamp.nodeCount + 1; ++node) {
        const std::uint32_t first = network.Node(node).firstLink;
        hash = Fnv1a(&first, sizeof first, hash);
    }
    // The records are laid out as the wide file (little-endian host).
    for (std::uint32_t link = 0; link <= stamp.linkCount; ++link) {
        hash = Fnv1a(&network.Link(link), sizeof(LinkRecord), hash);
    }
    stamp.checksum = hash;
    return stamp;
}

}  // namespace tarvo
