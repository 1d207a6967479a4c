#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace tarvo::tile {

/// The corners of an extract, in degrees.
struct Box {
    double south = 0.0;
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;
};

/// One tile: its column, counted from the west, and its row, counted from the
/// south, both from 0. Tile (0, 0) keeps the extract's own coordinates.
struct Tile {
    std::size_t column = 0;
    std::size_t row = 0;
};

/// Where the copies of an extract go: `columns` × `rows` tiles side by side,
/// each the box around the extract's roads plus a gap of kGap degrees to the next,
/// growing east and north from the extract itself. A copy's ids are its own:
/// every id (of a node, way or relation, or a reference to one) moves by the
/// tile's number times a stride larger than any id of the extract, so no two
/// tiles share an id and references stay inside their tile.
class TileGrid {
public:
    /// The tile counts or the extract make a grid that cannot be written.
    class xBadGrid : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Degrees between neighbouring tiles, both ways: a few hundred metres
    /// that the joining roads cross.
    static constexpr double kGap = 0.005;
    /// Most tiles in a grid: 45 x 45, enough for five million links (a
    /// country's network) from a small town's extract, few enough that the
    /// file stays a few gigabytes at worst.
    static constexpr std::size_t kMaxTiles = 2025;

    /// `largestId`: the largest absolute id the extract holds or refers to.
    /// @throws xBadGrid for no tiles, more than kMaxTiles, an extract without roads,
    ///         tiles that would reach past 90° north or 180° east, or ids
    ///         that would not fit in 64 bits.
    TileGrid(std::size_t columns, std::size_t rows, const Box& extract, std::int64_t largestId);

    std::size_t Columns() const { return m_columns; }
    std::size_t Rows() const { return m_rows; }
    std::size_t Count() const { return m_columns * m_rows; }
    const Box& Extract() const { return m_extract; }
    /// The tile's number: row by row from the south-west, from 0.
    std::size_t Number(const Tile& tile) const { return tile.row * m_columns + tile.column; }
    Tile At(std::size_t number) const { return {number % m_columns, number / m_columns}; }

    /// Degrees added to a latitude and a longitude of the extract in the tile.
    double LatShift(const Tile& tile) const;
    double LonShift(const Tile& tile) const;
    /// The id of the extract's object `id` in the tile (negative ids move
    /// down, positive ones up).
    std::int64_t Id(std::int64_t id, const Tile& tile) const;
    /// The first id above every tile's ids, for new objects.
    std::int64_t FirstFreeId() const;
    /// The box around all tiles.
    Box Whole() const;

private:
    std::size_t m_columns;
    std::size_t m_rows;
    Box m_extract;
    std::int64_t m_stride;
};

}  // namespace tarvo::tile
