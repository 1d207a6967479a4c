/*
 * Lays out the tiles by plain arithmetic: the road box plus a gap is the step between positions,
 * and the largest id plus one the step between id ranges. The constructor refuses layouts whose
 * coordinates or ids would not fit, and the other methods rely on that without checking again.
 */
#include "tools/osm-tile/tile_grid.h"

#include <limits>
#include <string>

namespace tarvo::tile {

TileGrid::TileGrid(std::size_t columns, std::size_t rows, const Box& extract, std::int64_t largestId)
    : m_columns(columns), m_rows(rows), m_extract(extract), m_stride(largestId + 1) {
    // Whole subtracts one from each count, so zero must be refused before it is called.
    if (columns == 0 || rows == 0) throw xBadGrid("there must be at least one column and one row of tiles");
    if (columns > kMaxTiles || rows > kMaxTiles || columns * rows > kMaxTiles) {
        throw xBadGrid(std::to_string(columns) + " x " + std::to_string(rows) + " tiles are more than the " +
                       std::to_string(kMaxTiles) + " the tiler makes");
    }
    // Negated so that corners that are not numbers fail too.
    if (!(extract.north >= extract.south && extract.east >= extract.west)) {
        throw xBadGrid("the extract holds no roads to tile");
    }
    const Box whole = Whole();
    if (whole.north > 90.0 || whole.east > 180.0) {
        throw xBadGrid("the tiles would reach " + std::to_string(whole.north) + " north and " +
                       std::to_string(whole.east) + " east, beyond 90 and 180 degrees: use fewer tiles");
    }
    // The extra one in Count() + 1 keeps a whole stride free above the tiles for new ids.
    if (largestId < 0 || m_stride > std::numeric_limits<std::int64_t>::max() / static_cast<std::int64_t>(Count() + 1)) {
        throw xBadGrid("the extract's ids are too large to give " + std::to_string(Count()) +
                       " tiles ids of their own");
    }
}

double TileGrid::LatShift(const Tile& tile) const {
    return static_cast<double>(tile.row) * (m_extract.north - m_extract.south + kGap);
}

double TileGrid::LonShift(const Tile& tile) const {
    return static_cast<double>(tile.column) * (m_extract.east - m_extract.west + kGap);
}

std::int64_t TileGrid::Id(std::int64_t id, const Tile& tile) const {
    // With a stride of 100, tile number 2 turns 7 into 207 and -7 into -207.
    const std::int64_t shift = static_cast<std::int64_t>(Number(tile)) * m_stride;
    return id < 0 ? id - shift : id + shift;
}

std::int64_t TileGrid::FirstFreeId() const { return static_cast<std::int64_t>(Count()) * m_stride; }

Box TileGrid::Whole() const {
    const Tile last{m_columns - 1, m_rows - 1};
    return {m_extract.south, m_extract.west, m_extract.north + LatShift(last), m_extract.east + LonShift(last)};
}

}  // namespace tarvo::tile
