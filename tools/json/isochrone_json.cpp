/*
 * Writes an isochrone answer as JSON text in one pass. IsochroneJson estimates the size, opens the
 * answer and has WriteBand add each band with the cover of the same index. Keys are written in
 * sorted order by hand, so a new key has to go in at its sorted place.
 */
#include "tools/json/isochrone_json.h"

#include <cassert>

#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

namespace {

// The room a node number takes, and a band or the answer beside its lists.
constexpr std::size_t kNodeSize = 8;
constexpr std::size_t kFrameSize = 120;

// One band of 10 nodes with one ring of 5 points gives 120 + 120 + 32 * 10 + 24 * 5 = 680.
std::size_t ExpectedSize(const IsochroneAnswer& isochrone, const std::vector<polygons::MultiPolygon>& covers) {
    std::size_t size = kFrameSize;
    for (const IsochroneAnswer::Band& band : isochrone.bands)
        size += kFrameSize + (kNodeSize + kPositionSize) * band.nodes.size();
    for (const polygons::MultiPolygon& cover : covers)
        for (const polygons::Polygon& polygon : cover)
            for (const polygons::Ring& ring : polygon) size += kPositionSize * ring.size();
    return size;
}

void WriteBand(JsonText& text, const IsochroneAnswer::Band& band, const polygons::MultiPolygon& cover,
               const NodePosition& position) {
    text.BeginObject().Key("limit").Tenths(band.limit).Key("nodes").BeginArray();
    for (const std::uint32_t node : band.nodes) text.Whole(node);
    text.EndArray().Key("polygons");
    WriteMultiPolygon(text, cover);
    // Filled in the order of band.nodes, so the position at index i belongs to the node at index
    // i.
    std::vector<LatLon> reached;
    reached.reserve(band.nodes.size());
    for (const std::uint32_t node : band.nodes) reached.push_back(position(node));
    text.Key("reached");
    WriteMultiPoint(text, reached);
    text.EndObject();
}

}  // namespace

std::string IsochroneJson(const IsochroneAnswer& isochrone, bool byDistance,
                          const std::vector<polygons::MultiPolygon>& covers, const NodePosition& position) {
    // Builds with NDEBUG drop this check, yet the loop below reads covers[i] for every band.
    assert(covers.size() == isochrone.bands.size() && "one cover per band");
    JsonText text(ExpectedSize(isochrone, covers));
    text.BeginObject().Key("bands").BeginArray();
    for (std::size_t i = 0; i < isochrone.bands.size(); ++i) WriteBand(text, isochrone.bands[i], covers[i], position);
    text.EndArray().Key("origin");
    WritePosition(text, isochrone.origin);
    text.Key("unit").String(byDistance ? "metres" : "seconds").EndObject();
    return text.Take();
}

}  // namespace tarvo::json
