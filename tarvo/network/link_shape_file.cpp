/*
 * Loads a network's road shapes into memory, checks them once against the loaded network and then
 * decodes single courses on demand. The constructor checks the header, the record checksum, the
 * file size, the course checksum and, last, the courses themselves by a trial decoding in
 * CheckCourses. Memory keeps the file's compact form, offset table and varint bytes, which
 * CourseReader decodes for CheckCourses and AppendInnerPoints alike, so a course that passed reads
 * the same way later.
 */
#include "tarvo/network/link_shape_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/content_hash.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

namespace {

constexpr std::uint16_t kLoadTimeFlags = kReverseLinkExists | kReverseOnOtherRoad;
// In ten-millionths of a degree. The larger limit still fits a signed 32-bit number, so Next can
// narrow a checked coordinate without loss.
constexpr std::int64_t kLargestLat = 900000000;   // 90 degrees
constexpr std::int64_t kLargestLon = 1800000000;  // 180 degrees

/// Reads one stored course: a varint count, then zig-zag varint pairs
/// (latitude, longitude), the first from the file's origin and each other
/// from the point before. Never reads past the end of the data; every step
/// reports whether the bytes made sense.
class CourseReader {
public:
    CourseReader(const std::vector<unsigned char>& data, std::size_t offset, std::int32_t originLat,
                 std::int32_t originLon)
        : m_data(data), m_at(offset), m_lat(originLat), m_lon(originLon) {}

    /// The number of points, or nothing when the count is malformed or more
    /// than the bytes left could hold (each point takes at least two bytes).
    std::optional<std::uint32_t> Count() {
        const std::optional<std::uint64_t> count = Varint();
        // Varint has just read a byte inside the data, so the subtraction cannot wrap. With 9
        // bytes left, a count of 4 passes and 5 is refused.
        if (!count || *count > (m_data.size() - m_at) / 2) return std::nullopt;
        return static_cast<std::uint32_t>(*count);
    }

    /// The next point in whole units, or nothing when its bytes are
    /// malformed or it lies off the globe.
    bool Next(std::int32_t& lat, std::int32_t& lon) {
        const std::optional<std::uint64_t> dLat = Varint();
        const std::optional<std::uint64_t> dLon = Varint();
        // A step longer than the globe is wide cannot be right, and keeps the
        // sums below far from overflowing.
        if (!dLat || !dLon || *dLat > 4 * kLargestLon || *dLon > 4 * kLargestLon) return false;
        const std::int64_t newLat = m_lat + ZigZag(*dLat);
        const std::int64_t newLon = m_lon + ZigZag(*dLon);
        if (newLat < -kLargestLat || newLat > kLargestLat || newLon < -kLargestLon || newLon > kLargestLon) {
            return false;
        }
        m_lat = newLat;
        m_lon = newLon;
        lat = static_cast<std::int32_t>(newLat);
        lon = static_cast<std::int32_t>(newLon);
        return true;
    }

private:
    // The low bit is the sign: 0, 1, 2, 3 decode to 0, -1, 1, -2. For 3, the shift gives 1 and the
    // mask is all ones, which flips 1 to -2.
    static std::int64_t ZigZag(std::uint64_t value) {
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }

    /// Seven bits a byte, low first; at most ten bytes, and the tenth may
    /// carry only the 64th bit.
    std::optional<std::uint64_t> Varint() {
        // Bytes 0xAC 0x02 give 44 from the first and 2 << 7 = 256 from the second, 300 in all.
        std::uint64_t value = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            if (m_at >= m_data.size()) return std::nullopt;
            const unsigned char byte = m_data[m_at++];
            // At shift 63 a second payload bit would fall off the top of the 64-bit value, and a
            // set high bit would ask for an eleventh byte.
            if (shift == 63 && byte > 1) return std::nullopt;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }

    const std::vector<unsigned char>& m_data;
    std::size_t m_at;
    std::int64_t m_lat;
    std::int64_t m_lon;
};

std::int32_t ReadSigned32(const unsigned char* bytes) { return static_cast<std::int32_t>(ReadLittle32(bytes)); }

}  // namespace

// Feeds the records to the hash as 16-bit words in record order. The choice and order of words are
// part of the file format: change either and files already written no longer match in the
// constructor.
std::uint64_t LinkShapeFile::NetworkChecksum(std::span<const NodeRecord> nodes, std::span<const LinkRecord> links,
                                             NetworkWidth width) {
    ContentHash hash;
    if (width == NetworkWidth::kNarrow) {
        for (const NodeRecord& record : nodes) {
            // Hashing the narrowed form gives the value for the 16-bit records on disk, though the
            // records in memory are wide.
            const NarrowNodeRecord node = Narrowed(record);
            for (const std::uint16_t word : {node.firstLink, node.nodeReserved1, node.nodeReserved2, node.nodeFlags})
                hash.AddWord(word);
        }
        for (const LinkRecord& record : links) {
            const NarrowLinkRecord link = Narrowed(record);
            for (const std::uint16_t word : {link.toNode, link.distance, link.time, link.limit, link.road,
                                             link.attributes, static_cast<std::uint16_t>(link.flags & ~kLoadTimeFlags)})
                hash.AddWord(word);
        }
        return hash.Value();
    }
    for (const NodeRecord& node : nodes) {
        // A 32-bit number goes in as its low half and then its high half: 0x00012345 adds 0x2345,
        // then 0x0001.
        for (const std::uint16_t word :
             {static_cast<std::uint16_t>(node.firstLink), static_cast<std::uint16_t>(node.firstLink >> 16),
              node.nodeReserved1, node.nodeReserved2, node.nodeFlags, node.nodeReserved3})
            hash.AddWord(word);
    }
    for (const LinkRecord& link : links) {
        // A ban's flags word is the road it leaves over, which loading leaves alone.
        const std::uint16_t flags =
            link.IsBan() ? link.flags : static_cast<std::uint16_t>(link.flags & ~kLoadTimeFlags);
        for (const std::uint16_t word :
             {static_cast<std::uint16_t>(link.toNode), static_cast<std::uint16_t>(link.toNode >> 16), link.distance,
              link.time, link.limit, link.road, link.attributes, flags})
            hash.AddWord(word);
    }
    return hash.Value();
}

std::uint32_t LinkShapeFile::CourseChecksum(std::span<const unsigned char> headerStart,
                                            std::span<const unsigned char> table, std::span<const unsigned char> data) {
    ContentHash hash;
    hash.Add(headerStart.data(), headerStart.size());
    hash.Add(table.data(), table.size());
    hash.Add(data.data(), data.size());
    // XOR brings the high half down onto the low one and the cast keeps only that:
    // 0x0000000100000003 folds to 2.
    return static_cast<std::uint32_t>(hash.Value() ^ (hash.Value() >> 32));
}

void LinkShapeFile::Fail(const std::string& what) const {
    throw xShapeFileError("Geometry file " + m_path + " " + what);
}

LinkShapeFile::LinkShapeFile(const std::string& path, const BuiltNetwork& network) : m_path(path) {
    BinaryFile file(path);
    if (!file.IsOpen()) Fail("cannot be opened");
    const std::optional<std::uint64_t> size = file.Size();
    if (!size) Fail("cannot be read");
    unsigned char header[kHeaderSize];
    if (*size < kHeaderSize || !file.ReadAt(0, header, kHeaderSize)) Fail("is too short for its header");
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) Fail("is not a geometry file");
    const std::uint32_t version = ReadLittle32(header + 4);
    if (version < kFirstVersion || version > kVersion) {
        Fail("has format version " + std::to_string(version) + "; this program reads versions " +
             std::to_string(kFirstVersion) + " to " + std::to_string(kVersion));
    }
    const std::uint32_t nodeCount = ReadLittle32(header + 8);
    const std::uint32_t linkCount = ReadLittle32(header + 12);
    const std::uint64_t checksum = static_cast<std::uint64_t>(ReadLittle32(header + 16)) |
                                   static_cast<std::uint64_t>(ReadLittle32(header + 20)) << 32;
    // For N nodes and L links this covers node records 0 to N + 1 and link records 0 to L, reached
    // through a pointer to record 0, so the network must keep each array in one block.
    const std::uint64_t expected = NetworkChecksum({&network.Node(0), network.NodeCount() + 2},
                                                   {&network.Link(0), network.LinkCount() + 1}, network.Width());
    if (nodeCount != network.NodeCount() || linkCount != network.LinkCount() || checksum != expected) {
        Fail("was written for another build of the network (" + std::to_string(nodeCount) + " nodes and " +
             std::to_string(linkCount) + " links, or other records); build the network again");
    }
    m_originLat = ReadSigned32(header + 24);
    m_originLon = ReadSigned32(header + 28);
    const std::uint32_t dataSize = ReadLittle32(header + 32);
    const std::uint64_t tableSize = (static_cast<std::uint64_t>(linkCount) + 1) * 4;
    // With 3 links and 100 bytes of shape data, 40 + 16 + 100 = 156 bytes are wanted. The exact
    // size is settled before the buffers are allocated, so a wrong dataSize cannot ask for more
    // memory than the file is long.
    const std::uint64_t wanted = kHeaderSize + tableSize + dataSize;
    if (*size < wanted) Fail("is truncated: it holds " + std::to_string(*size) + " bytes of " + std::to_string(wanted));
    if (*size > wanted) Fail("is corrupt: it holds bytes past its shape data");

    std::vector<unsigned char> table(static_cast<std::size_t>(tableSize));
    m_data.resize(dataSize);
    if (!file.ReadAt(kHeaderSize, table.data(), table.size()) ||
        (dataSize != 0 && !file.ReadAt(kHeaderSize + tableSize, m_data.data(), m_data.size()))) {
        Fail("cannot be read");
    }
    // A version 1 file has no such checksum; its courses are tested by CheckCourses alone.
    if (version >= 2 &&
        ReadLittle32(header + kCourseChecksumAt) != CourseChecksum({header, kCourseChecksumAt}, table, m_data)) {
        Fail("is corrupt: its courses do not match their checksum");
    }
    m_offsets.resize(linkCount + 1);
    for (std::size_t link = 0; link <= linkCount; ++link) m_offsets[link] = ReadLittle32(table.data() + link * 4);
    CheckCourses();
}

// Decodes each distinct course once: links that share an offset, such as both directions of a
// road, are covered by the first of them.
void LinkShapeFile::CheckCourses() const {
    std::vector<bool> checked(m_data.size(), false);
    for (std::size_t link = 0; link < m_offsets.size(); ++link) {
        const std::uint32_t offset = m_offsets[link] & ~kReversed;
        // Even an empty course needs its count byte, so the offset must lie below the size. Empty
        // shape data therefore fails at record 0.
        if (offset >= m_data.size()) Fail("is corrupt: link " + std::to_string(link) + " points past the shape data");
        if (checked[offset]) continue;
        CourseReader reader(m_data, offset, m_originLat, m_originLon);
        const std::optional<std::uint32_t> count = reader.Count();
        bool good = count.has_value();
        std::int32_t lat = 0, lon = 0;
        for (std::uint32_t i = 0; good && i < *count; ++i) good = reader.Next(lat, lon);
        if (!good) Fail("is corrupt: the shape of link " + std::to_string(link) + " is malformed");
        checked[offset] = true;
    }
}

std::vector<LatLon> LinkShapeFile::InnerPoints(std::uint32_t link) const {
    std::vector<LatLon> points;
    AppendInnerPoints(link, points);
    return points;
}

void LinkShapeFile::AppendInnerPoints(std::uint32_t link, std::vector<LatLon>& points) const {
    if (link >= m_offsets.size()) return;
    CourseReader reader(m_data, m_offsets[link] & ~kReversed, m_originLat, m_originLon);
    // The course was checked when the file opened.
    const std::uint32_t count = reader.Count().value_or(0);
    // Points already in the list belong to earlier links; the reversal below must start after
    // them.
    const std::size_t first = points.size();
    // Room grows by doubling, not to the exact size: a course built link by
    // link in one list would otherwise move all of it at every link.
    if (points.capacity() < first + count) points.reserve(std::max(first + count, 2 * points.capacity()));
    std::int32_t lat = 0, lon = 0;
    // 521234567 units become 52.1234567 degrees; kUnitsPerDegree is a double, so nothing is cut
    // off.
    for (std::uint32_t i = 0; i < count && reader.Next(lat, lon); ++i)
        points.push_back({lat / kUnitsPerDegree, lon / kUnitsPerDegree});
    // Each stored point is a step from the one before, so the course can only be decoded forwards
    // and is turned round afterwards.
    if ((m_offsets[link] & kReversed) != 0)
        std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
}

}  // namespace tarvo
