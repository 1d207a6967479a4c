/*
 * Encodes the way points of links as a header, a table of 32-bit offsets indexed by link record
 * number, and a block of variable-length courses. Points are rounded to whole units first, because
 * both the common origin and the search for a reversed twin work on integers. The offsets are
 * noted while the data block grows, and the header is put together last, as it carries the data
 * size and a checksum over all three parts.
 */
#include "tools/netwriter/link_shape_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "tarvo/network/link_shape_file.h"
#include "tarvo/network/little_endian.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::netwriter {

namespace {

struct Unit {
    std::int32_t lat = 0;
    std::int32_t lon = 0;
    bool operator==(const Unit&) const = default;
};

std::vector<Unit> InUnits(const std::vector<LatLon>& points) {
    std::vector<Unit> units;
    units.reserve(points.size());
    for (const LatLon& p : points) {
        units.push_back({static_cast<std::int32_t>(std::lround(p.lat * LinkShapeFile::kUnitsPerDegree)),
                         static_cast<std::int32_t>(std::lround(p.lon * LinkShapeFile::kUnitsPerDegree))});
    }
    return units;
}

// Puts seven bits in a byte, lowest first, and sets the high bit on all but the last: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void AppendVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Moves the sign into the lowest bit so that short steps in either direction stay short: 0, -1, 1,
// -2 become 0, 1, 2, 3.
void AppendZigZag(std::string& out, std::int64_t value) {
    AppendVarint(out, static_cast<std::uint64_t>(value < 0 ? ((-value - 1) << 1) | 1 : value << 1));
}

/// One course: the count, then the first point from the origin and every
/// other from the point before.
void AppendCourse(std::string& out, const std::vector<Unit>& course, const Unit& origin) {
    AppendVarint(out, static_cast<std::uint32_t>(course.size()));
    Unit previous = origin;
    for (const Unit& point : course) {
        // Widened before the subtraction, so the difference cannot overflow 32 bits.
        AppendZigZag(out, static_cast<std::int64_t>(point.lat) - previous.lat);
        AppendZigZag(out, static_cast<std::int64_t>(point.lon) - previous.lon);
        previous = point;
    }
}

// The negated form also refuses NaN, which fails both comparisons.
void CheckOnGlobe(const LatLon& p) {
    if (!(std::abs(p.lat) <= 90.0 && std::abs(p.lon) <= 180.0))
        throw std::runtime_error("a link shape point lies off the globe");
}

}  // namespace

std::string LinkShapeFileBytes(const NetworkDescription& network) {
    if (network.linkShapes.size() != network.links.size())
        throw std::runtime_error("the network needs one link shape per link for its geometry file");
    const NetworkRecords records = RecordsOf(network);
    const std::size_t linkCount = records.links.size() - 1;

    // The inverse of linkNumbers, from record number to position in the description; links.size()
    // marks a record with no given link.
    std::vector<std::size_t> givenOf(linkCount + 1, network.links.size());  // none for banned turns
    for (std::size_t i = 0; i < network.links.size(); ++i) givenOf[records.linkNumbers[i]] = i;
    // Starts at the maximum so that the first point replaces it. Each axis is lowered on its own,
    // so the origin may be a corner where no point lies.
    Unit origin{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()};
    std::vector<std::vector<Unit>> courses(network.links.size());
    for (std::size_t i = 0; i < network.links.size(); ++i) {
        for (const LatLon& p : network.linkShapes[i]) CheckOnGlobe(p);
        courses[i] = InUnits(network.linkShapes[i]);
        for (const Unit& u : courses[i]) origin = {std::min(origin.lat, u.lat), std::min(origin.lon, u.lon)};
    }
    if (origin.lat == std::numeric_limits<std::int32_t>::max()) origin = {};

    // Offset 0 holds the empty course of straight links and banned turns.
    std::string data(1, '\0');
    std::vector<std::uint32_t> offsets(linkCount + 1, 0);
    std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>, std::pair<std::size_t, std::uint32_t>> written;
    for (std::size_t number = 1; number <= linkCount; ++number) {
        const std::size_t i = givenOf[number];
        if (i == network.links.size() || courses[i].empty()) continue;
        const auto& link = network.links[i];
        const auto reverse = written.find({link.to, link.from, link.road});
        // The key only proposes a candidate. The points must also match back to front, A B C
        // against C B A, since the two directions may have been given different shapes.
        if (reverse != written.end() &&
            std::equal(courses[i].begin(), courses[i].end(), courses[reverse->second.first].rbegin(),
                       courses[reverse->second.first].rend())) {
            // Only courses really written enter the map, so a flagged offset leads straight to
            // stored points and not to another flagged one.
            offsets[number] = reverse->second.second | LinkShapeFile::kReversed;
            continue;
        }
        // A start offset has to stay below the kReversed flag, or it would read as reversed. The
        // end of the last course is covered by the size check after the loop.
        if (data.size() >= LinkShapeFile::kReversed) throw std::runtime_error("too many link shapes for the format");
        offsets[number] = static_cast<std::uint32_t>(data.size());
        written[{link.from, link.to, link.road}] = {i, offsets[number]};
        AppendCourse(data, courses[i], origin);
    }
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("too many link shapes for the format");

    std::string bytes(LinkShapeFile::kMagic, sizeof LinkShapeFile::kMagic);
    AppendLittle32(bytes, LinkShapeFile::kVersion);
    AppendLittle32(bytes, static_cast<std::uint32_t>(records.nodes.size() - 2));
    AppendLittle32(bytes, static_cast<std::uint32_t>(linkCount));
    const std::uint64_t checksum = LinkShapeFile::NetworkChecksum(records.nodes, records.links, network.width);
    AppendLittle32(bytes, static_cast<std::uint32_t>(checksum));
    AppendLittle32(bytes, static_cast<std::uint32_t>(checksum >> 32));
    AppendLittle32(bytes, static_cast<std::uint32_t>(origin.lat));
    AppendLittle32(bytes, static_cast<std::uint32_t>(origin.lon));
    AppendLittle32(bytes, static_cast<std::uint32_t>(data.size()));
    std::string table;
    for (const std::uint32_t offset : offsets) AppendLittle32(table, offset);
    const auto asBytes = [](const std::string& text) {
        return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    };
    // Has to be the last header field: the checksum covers the header bytes appended so far, then
    // the table and the data.
    AppendLittle32(bytes, LinkShapeFile::CourseChecksum(asBytes(bytes), asBytes(table), asBytes(data)));
    return bytes + table + data;
}

}  // namespace tarvo::netwriter
