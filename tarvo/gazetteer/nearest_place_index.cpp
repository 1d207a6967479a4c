#include "tarvo/gazetteer/nearest_place_index.h"

#include <algorithm>
#include <limits>

#include "tarvo/gazetteer/place.h"
#include "tarvo/gazetteer/place_record.h"
#include "tarvo/network/binary_file.h"

namespace tarvo {

namespace {

constexpr std::size_t kReadRecords = 1024;  // records read at once while building
constexpr std::int64_t kPlacesPerBucket = 2;

bool Considered(const WidePlaceRecord& record) {
    return (record.flags & Place::kOffNetwork) == 0 && record.easting != 0 && record.northing != 0;
}

// How far the coordinate lies outside [low, high], 0 inside.
std::int64_t Outside(std::int64_t value, std::int64_t low, std::int64_t high) {
    if (value < low) return low - value;
    if (value > high) return value - high;
    return 0;
}

}  // namespace

NearestPlaceIndex::NearestPlaceIndex(BinaryFile& dataFile, NetworkWidth width) {
    std::vector<Candidate> places;
    const std::size_t recordSize = PlaceRecordSize(width);
    std::vector<unsigned char> records(kReadRecords * recordSize);
    std::uint32_t recordNumber = 0;
    if (dataFile.Seek(0)) {
        while (true) {
            const std::size_t bytes = dataFile.Read(records.data(), records.size());
            const std::size_t count = bytes / recordSize;
            for (std::size_t i = 0; i < count; ++i, ++recordNumber) {
                const WidePlaceRecord record = ReadPlaceRecord(records.data() + i * recordSize, width);
                if (Considered(record))
                    places.push_back({{record.easting, record.northing}, record.Node(), recordNumber});
            }
            if (bytes < records.size()) break;  // the end, or a failed read
        }
    }
    Build(places);
}

void NearestPlaceIndex::Build(const std::vector<Candidate>& places) {
    if (places.empty()) return;
    m_minEasting = m_maxEasting = places.front().position.easting;
    m_minNorthing = m_maxNorthing = places.front().position.northing;
    for (const Candidate& place : places) {
        m_minEasting = std::min<std::int64_t>(m_minEasting, place.position.easting);
        m_maxEasting = std::max<std::int64_t>(m_maxEasting, place.position.easting);
        m_minNorthing = std::min<std::int64_t>(m_minNorthing, place.position.northing);
        m_maxNorthing = std::max<std::int64_t>(m_maxNorthing, place.position.northing);
    }

    // Square buckets of a power-of-two side, as small as keeps about two
    // places to a bucket over the box: a search then reads a few places near
    // the point, and the rings it walks through empty land stay short.
    const std::int64_t buckets = std::max<std::int64_t>(1, static_cast<std::int64_t>(places.size()) / kPlacesPerBucket);
    while (true) {
        m_width = ((m_maxEasting - m_minEasting) >> m_shift) + 1;
        m_height = ((m_maxNorthing - m_minNorthing) >> m_shift) + 1;
        if (m_width * m_height <= buckets) break;
        ++m_shift;
    }

    // A counting sort by bucket keeps file order within each bucket.
    auto bucketOf = [&](const Candidate& place) {
        return static_cast<std::size_t>(((place.position.northing - m_minNorthing) >> m_shift) * m_width +
                                        ((place.position.easting - m_minEasting) >> m_shift));
    };
    m_bucketStart.assign(static_cast<std::size_t>(m_width * m_height) + 1, 0);
    for (const Candidate& place : places) ++m_bucketStart[bucketOf(place) + 1];
    for (std::size_t b = 1; b < m_bucketStart.size(); ++b) m_bucketStart[b] += m_bucketStart[b - 1];

    m_positions.resize(places.size());
    m_nodes.resize(places.size());
    m_recordNumbers.resize(places.size());
    std::vector<std::uint32_t> next(m_bucketStart.begin(), m_bucketStart.end() - 1);
    for (const Candidate& place : places) {
        const std::uint32_t slot = next[bucketOf(place)]++;
        m_positions[slot] = place.position;
        m_nodes[slot] = place.node;
        m_recordNumbers[slot] = place.recordNumber;
    }
}

void NearestPlaceIndex::SearchBucket(std::int64_t x, std::int64_t y, std::int64_t easting, std::int64_t northing,
                                     Best& best) const {
    const auto bucket = static_cast<std::size_t>(y * m_width + x);
    const std::uint32_t end = m_bucketStart[bucket + 1];
    for (std::uint32_t i = m_bucketStart[bucket]; i < end; ++i) {
        const std::int64_t dx = m_positions[i].easting - easting;
        const std::int64_t dy = m_positions[i].northing - northing;
        const std::int64_t squared = dx * dx + dy * dy;
        if (squared < best.squaredDistance ||
            (squared == best.squaredDistance && m_recordNumbers[i] < best.recordNumber)) {
            best.squaredDistance = squared;
            best.recordNumber = m_recordNumbers[i];
            best.node = m_nodes[i];
        }
    }
}

std::optional<NearestPlaceIndex::Found> NearestPlaceIndex::Nearest(std::uint32_t easting,
                                                                   std::uint32_t northing) const {
    if (m_nodes.empty()) return std::nullopt;
    // A point kLimit or more outside the box along either axis is too far
    // from every place; nearer ones keep squares of differences small.
    const std::int64_t outsideEasting = Outside(easting, m_minEasting, m_maxEasting);
    const std::int64_t outsideNorthing = Outside(northing, m_minNorthing, m_maxNorthing);
    if (outsideEasting >= kLimit || outsideNorthing >= kLimit) return std::nullopt;
    const std::int64_t outside = outsideEasting * outsideEasting + outsideNorthing * outsideNorthing;

    // The rings are centred on the point moved into the box. For a place in
    // the box the squared distance from the point is at least `outside` plus
    // the squared distance from the moved point, so bounds from the moved
    // point hold for the point itself.
    const std::int64_t e = std::clamp<std::int64_t>(easting, m_minEasting, m_maxEasting);
    const std::int64_t n = std::clamp<std::int64_t>(northing, m_minNorthing, m_maxNorthing);
    const std::int64_t cx = (e - m_minEasting) >> m_shift;
    const std::int64_t cy = (n - m_minNorthing) >> m_shift;

    Best best;
    SearchBucket(cx, cy, easting, northing, best);
    for (std::int64_t ring = 1;; ++ring) {
        // Every bucket not yet searched lies beyond a side of the block of
        // rings 0 to ring - 1: the nearest such side bounds its places.
        std::int64_t gap = std::numeric_limits<std::int64_t>::max();
        if (cx - ring >= 0) gap = std::min(gap, e - (m_minEasting + ((cx - ring + 1) << m_shift)) + 1);
        if (cx + ring < m_width) gap = std::min(gap, m_minEasting + ((cx + ring) << m_shift) - e);
        if (cy - ring >= 0) gap = std::min(gap, n - (m_minNorthing + ((cy - ring + 1) << m_shift)) + 1);
        if (cy + ring < m_height) gap = std::min(gap, m_minNorthing + ((cy + ring) << m_shift) - n);
        if (gap == std::numeric_limits<std::int64_t>::max()) break;  // the rings cover the box
        // Equal is not enough to stop: a place at the same distance may come
        // earlier in the file.
        if (outside + gap * gap > best.squaredDistance) break;

        const std::int64_t x0 = std::max<std::int64_t>(cx - ring, 0);
        const std::int64_t x1 = std::min(cx + ring, m_width - 1);
        if (cy - ring >= 0)
            for (std::int64_t x = x0; x <= x1; ++x) SearchBucket(x, cy - ring, easting, northing, best);
        if (cy + ring < m_height)
            for (std::int64_t x = x0; x <= x1; ++x) SearchBucket(x, cy + ring, easting, northing, best);
        const std::int64_t y0 = std::max<std::int64_t>(cy - ring + 1, 0);
        const std::int64_t y1 = std::min(cy + ring - 1, m_height - 1);
        if (cx - ring >= 0)
            for (std::int64_t y = y0; y <= y1; ++y) SearchBucket(cx - ring, y, easting, northing, best);
        if (cx + ring < m_width)
            for (std::int64_t y = y0; y <= y1; ++y) SearchBucket(cx + ring, y, easting, northing, best);
    }
    if (best.squaredDistance >= kLimit * kLimit) return std::nullopt;
    return Found{best.node, best.squaredDistance};
}

std::size_t NearestPlaceIndex::MemoryUsed() const {
    return m_bucketStart.capacity() * sizeof(std::uint32_t) + m_positions.capacity() * sizeof(Position) +
           m_nodes.capacity() * sizeof(std::uint32_t) + m_recordNumbers.capacity() * sizeof(std::uint32_t);
}

}  // namespace tarvo
