#include "tarvo/hierarchy/hierarchy_file.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tarvo/hierarchy/hierarchy_error.h"
#include "tarvo/network/binary_file.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/network/output_file.h"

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
static_assert(sizeof(Header) == kHeaderSize);

std::uint64_t BodySize(std::uint64_t vertices, std::uint64_t arcs) {
    return 4 * vertices + 4 * (vertices + 1) + 5 * arcs;
}

template <class T>
std::uint64_t Checksum(const std::vector<T>& values, std::uint64_t hash) {
    return Fnv1a(values.data(), values.size() * sizeof(T), hash);
}

std::uint64_t BodyChecksum(const StoredHierarchy& h) {
    std::uint64_t hash = Fnv1a(nullptr, 0);
    hash = Checksum(h.linkOfRank, hash);
    hash = Checksum(h.upFirst, hash);
    hash = Checksum(h.upHead, hash);
    return Checksum(h.arcTurns, hash);
}

}  // namespace

void WriteHierarchyFile(const std::string& path, const StoredHierarchy& hierarchy, const NetworkStamp& stamp) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.nodeCount = stamp.nodeCount;
    header.linkCount = stamp.linkCount;
    header.networkChecksum = stamp.checksum;
    header.vertexCount = static_cast<std::uint32_t>(hierarchy.linkOfRank.size());
    header.arcCount = static_cast<std::uint32_t>(hierarchy.upHead.size());
    header.bodyChecksum = BodyChecksum(hierarchy);

    const std::string part = path + ".part";
    OutputFile file(part);
    bool written = file.IsOpen() && file.Write(&header, sizeof header) &&
                   file.Write(hierarchy.linkOfRank.data(), hierarchy.linkOfRank.size() * 4) &&
                   file.Write(hierarchy.upFirst.data(), hierarchy.upFirst.size() * 4) &&
                   file.Write(hierarchy.upHead.data(), hierarchy.upHead.size() * 4) &&
                   file.Write(hierarchy.arcTurns.data(), hierarchy.arcTurns.size());
    written = file.Close() && written;
    std::error_code error;
    if (written) std::filesystem::rename(part, path, error);
    if (!written || error) {
        std::filesystem::remove(part, error);
        throw HierarchyError(path + ": the hierarchy file could not be written");
    }
}

StoredHierarchy ReadHierarchyFile(const std::string& path, const NetworkStamp& stamp) {
    BinaryFile file(path);
    if (!file.IsOpen()) throw HierarchyError(path + ": the hierarchy file cannot be opened");
    Header header{};
    if (!file.ReadExact(&header, sizeof header) || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
        throw HierarchyError(path + ": not a hierarchy file");
    if (header.version != kVersion)
        throw HierarchyError(path + ": hierarchy file version " + std::to_string(header.version) + " is not known");
    if (header.nodeCount != stamp.nodeCount || header.linkCount != stamp.linkCount ||
        header.networkChecksum != stamp.checksum ||
        header.vertexCount != static_cast<std::uint64_t>(stamp.linkCount) + 1) {
        throw HierarchyError(path + ": made for another network, or for this one before it changed");
    }
    const std::optional<std::uint64_t> size = file.Size();
    if (!size || *size != kHeaderSize + BodySize(header.vertexCount, header.arcCount))
        throw HierarchyError(path + ": the hierarchy file is cut short or longer than its counts say");
    StoredHierarchy stored;
    if (!file.ReadRecords(stored.linkOfRank, header.vertexCount) ||
        !file.ReadRecords(stored.upFirst, static_cast<std::uint64_t>(header.vertexCount) + 1) ||
        !file.ReadRecords(stored.upHead, header.arcCount) || !file.ReadRecords(stored.arcTurns, header.arcCount)) {
        throw HierarchyError(path + ": the hierarchy file is cut short");
    }
    if (BodyChecksum(stored) != header.bodyChecksum) throw HierarchyError(path + ": the hierarchy file is damaged");
    return stored;
}

}  // namespace tarvo
