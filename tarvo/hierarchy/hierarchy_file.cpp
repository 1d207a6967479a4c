/*
 * Writes a hierarchy to disk and maps it back as views; the format is one fixed header followed by
 * four arrays back to back. The reader checks magic, version, network stamp and exact size before
 * it forms a view, and the body checksum last. The order of the writes, the offsets in the reader,
 * BodySize and BodyChecksum all describe the same layout, so a change to one array touches each of
 * them.
 */
#include "tarvo/hierarchy/hierarchy_file.h"

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/output_file.h"
#include "tarvo/platform/mapped_file.h"

namespace tarvo {

namespace {

constexpr char kMagic[4] = {'T', 'R', 'V', 'H'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 64;

/// The header as the file lays it out (little-endian).
struct Header {
    char magic[4];
    std::uint32_t version;
    std::uint32_t nodeCount;
    std::uint32_t linkCount;
    std::uint64_t networkChecksum;
    std::uint32_t vertexCount;
    std::uint32_t arcCount;
    std::uint64_t bodyChecksum;
    std::uint8_t reserved[24];
};
// The fields fill the header without padding: 16 bytes of magic, version and network counts, 8 of
// checksum, 8 of vertex and arc counts, 8 of checksum and 24 reserved. Both 64-bit fields sit on
// multiples of 8, at 16 and 32.
static_assert(sizeof(Header) == kHeaderSize);

std::uint64_t BodySize(std::uint64_t vertices, std::uint64_t arcs) {
    // The first-arc array has one entry more than there are vertices, to close the last one; an
    // arc takes 4 bytes for its head and 1 for its turns. For 3 vertices and 2 arcs that is 12 +
    // 16 + 10 = 38 bytes. In 64 bits no 32-bit count can overflow the sum.
    return 4 * vertices + 4 * (vertices + 1) + 5 * arcs;
}

template <class T>
std::uint64_t Checksum(std::span<const T> values, std::uint64_t hash) {
    return Fnv1a(values.data(), values.size() * sizeof(T), hash);
}

std::uint64_t BodyChecksum(const StoredHierarchy& h) {
    // Hashing no bytes yields the starting value. Each array then continues the hash of the one
    // before, so the arrays must be taken in the same order when writing and reading. The header
    // is not covered.
    std::uint64_t hash = Fnv1a(nullptr, 0);
    hash = Checksum(h.LinkOfRank(), hash);
    hash = Checksum(h.UpFirst(), hash);
    hash = Checksum(h.UpHead(), hash);
    return Checksum(h.ArcTurns(), hash);
}

/// The array of `count` records at `offset` bytes into the mapping.
template <class T>
std::span<const T> Records(const MappedFile& mapping, std::uint64_t offset, std::uint64_t count) {
    return {reinterpret_cast<const T*>(mapping.Data() + offset), static_cast<std::size_t>(count)};
}

}  // namespace

void WriteHierarchyFile(const std::string& path, const StoredHierarchy& hierarchy, const NetworkStamp& stamp) {
    // Value-initialised, so the reserved bytes reach the file as zeros.
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.nodeCount = stamp.nodeCount;
    header.linkCount = stamp.linkCount;
    header.networkChecksum = stamp.checksum;
    header.vertexCount = static_cast<std::uint32_t>(hierarchy.LinkOfRank().size());
    header.arcCount = static_cast<std::uint32_t>(hierarchy.UpHead().size());
    header.bodyChecksum = BodyChecksum(hierarchy);

    const std::string part = path + ".part";
    OutputFile file(part);
    // The first failed write stops the chain, and the order of the calls is the order of the
    // arrays in the file.
    bool written = file.IsOpen() && file.Write(&header, sizeof header) &&
                   file.Write(hierarchy.LinkOfRank().data(), hierarchy.LinkOfRank().size() * 4) &&
                   file.Write(hierarchy.UpFirst().data(), hierarchy.UpFirst().size() * 4) &&
                   file.Write(hierarchy.UpHead().data(), hierarchy.UpHead().size() * 4) &&
                   file.Write(hierarchy.ArcTurns().data(), hierarchy.ArcTurns().size());
    // Close stands first so that it runs even after a failed write, and its own failure counts as
    // one. The file is closed before it is renamed or removed.
    written = file.Close() && written;
    std::error_code error;
    if (written) std::filesystem::rename(part, path, error);
    if (!written || error) {
        // The removal overwrites the error of the rename, which has already been tested; a failed
        // removal changes nothing in what is thrown.
        std::filesystem::remove(part, error);
        throw HierarchyError(path + ": the hierarchy file could not be written");
    }
}

StoredHierarchy ReadHierarchyFile(const std::string& path, const NetworkStamp& stamp) {
    MappedFile mapping(path);
    if (!mapping.IsOpen()) throw HierarchyError(path + ": the hierarchy file cannot be opened");
    Header header{};
    if (mapping.Size() < sizeof header) throw HierarchyError(path + ": not a hierarchy file");
    std::memcpy(&header, mapping.Data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) throw HierarchyError(path + ": not a hierarchy file");
    if (header.version != kVersion)
        throw HierarchyError(path + ": hierarchy file version " + std::to_string(header.version) + " is not known");
    // There is one vertex more than there are links. The sum is made in 64 bits, as a link count
    // of 0xFFFFFFFF would otherwise wrap to 0.
    if (header.nodeCount != stamp.nodeCount || header.linkCount != stamp.linkCount ||
        header.networkChecksum != stamp.checksum ||
        header.vertexCount != static_cast<std::uint64_t>(stamp.linkCount) + 1) {
        throw HierarchyError(path + ": made for another network, or for this one before it changed");
    }
    const std::uint64_t vertices = header.vertexCount;
    const std::uint64_t arcs = header.arcCount;
    const std::uint64_t body = BodySize(vertices, arcs);
    if (mapping.Size() < kHeaderSize + body) throw HierarchyError(path + ": the hierarchy file is cut short");
    if (mapping.Size() > kHeaderSize + body)
        throw HierarchyError(path + ": the hierarchy file is longer than its counts say");
    // Every array starts on a multiple of its record's size: the header is
    // 64 bytes and the 32-bit arrays come before the bytes.
    const std::uint64_t upFirstAt = kHeaderSize + 4 * vertices;
    // With 3 vertices and 2 arcs the arrays start at 64, 76, 92 and 100, and the file ends at 102.
    const std::uint64_t upHeadAt = upFirstAt + 4 * (vertices + 1);
    const std::uint64_t arcTurnsAt = upHeadAt + 4 * arcs;
    // The spans are taken before the mapping moves into the result, so they rely on the move
    // keeping the mapped address.
    const auto linkOfRank = Records<std::uint32_t>(mapping, kHeaderSize, vertices);
    const auto upFirst = Records<std::uint32_t>(mapping, upFirstAt, vertices + 1);
    const auto upHead = Records<std::uint32_t>(mapping, upHeadAt, arcs);
    const auto arcTurns = Records<std::uint8_t>(mapping, arcTurnsAt, arcs);
    // Read once here, every page of it: after this the arrays are only
    // read, and the file is never written in place (writers rename a new
    // one over it), so what was checked stays what is used.
    StoredHierarchy stored(std::move(mapping), linkOfRank, upFirst, upHead, arcTurns);
    if (BodyChecksum(stored) != header.bodyChecksum) throw HierarchyError(path + ": the hierarchy file is damaged");
    return stored;
}

}  // namespace tarvo
