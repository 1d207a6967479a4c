#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

class BuiltNetwork;

/// The geometry file of a network: for every link record, the way points
/// strictly between its start node and its end node, in the order a car
/// meets them. Coordinates are whole ten-millionths of a degree (the
/// precision of the map data the networks are built from), delta-encoded as
/// zig-zag varints; an offset table finds a link's points at once. The two
/// links of a two-way road share one stored course, the second reading it
/// backwards.
///
/// The file carries the node and link counts and a checksum of the node and
/// link records it was written for, so that a file left from another build
/// is refused instead of drawing shapes on the wrong links. Opening checks
/// every stored course, so reading one afterwards never fails.
class LinkShapeFile {
public:
    /// The file is unreadable, truncated, corrupt, or written for another
    /// build of the network. The text names the file and what is wrong.
    class xShapeFileError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The file's layout (see docs/network-files.md).
    static constexpr char kMagic[4] = {'G', 'E', 'O', '\x1A'};
    /// Version 2 adds the course checksum at kCourseChecksumAt; version 1
    /// files, whose word there is 0, are still read.
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::uint32_t kFirstVersion = 1;
    static constexpr std::size_t kHeaderSize = 40;
    static constexpr std::size_t kCourseChecksumAt = 36;
    static constexpr double kUnitsPerDegree = 1e7;
    /// Offset table entries: bit 31 set means the stored course is read
    /// backwards; the other bits are the offset into the shape data.
    static constexpr std::uint32_t kReversed = 0x80000000u;

    /// A checksum of the records as the files hold them: every node record
    /// and every link record in the files' width, without the link flag bits
    /// that loading sets.
    static std::uint64_t NetworkChecksum(std::span<const NodeRecord> nodes, std::span<const LinkRecord> links,
                                         NetworkWidth width);

    /// The checksum of a version 2 file's courses: the 64-bit content hash
    /// of the header before the checksum word, the offset table and the
    /// shape data, its two halves folded into 32 bits.
    static std::uint32_t CourseChecksum(std::span<const unsigned char> headerStart,
                                        std::span<const unsigned char> table, std::span<const unsigned char> data);

    /// Reads and checks the whole file for the loaded network.
    /// @throws xShapeFileError naming the file when it cannot be read, is not
    ///         a geometry file, is truncated or corrupt, or does not belong to
    ///         this network.
    LinkShapeFile(const std::string& path, const BuiltNetwork& network);

    /// The way points between the link's two nodes, from its start to its
    /// end; empty for a straight link, a banned-turn record or a number out
    /// of range.
    std::vector<LatLon> InnerPoints(std::uint32_t link) const;
    /// The same points put at the end of the list: a course built link by
    /// link then needs no list of its own for each link.
    void AppendInnerPoints(std::uint32_t link, std::vector<LatLon>& points) const;

private:
    [[noreturn]] void Fail(const std::string& what) const;
    void CheckCourses() const;

    std::string m_path;
    std::int32_t m_originLat = 0;
    std::int32_t m_originLon = 0;
    std::vector<std::uint32_t> m_offsets;  ///< link records 0 to L
    std::vector<unsigned char> m_data;     ///< the stored courses
};

}  // namespace tarvo
