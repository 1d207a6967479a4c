#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>

#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::tile {

/// What a tiling wrote, for the summary line.
struct TileFigures {
    std::size_t tiles = 0;
    std::size_t nodes = 0;
    std::size_t ways = 0;
    std::size_t relations = 0;
    std::size_t places = 0;
    std::size_t joints = 0;  ///< roads across the tile borders, among the ways
};

/// Makes a large extract from a small one: copies of it side by side in a
/// TileGrid, each with ids of its own, its places renamed after the tile
/// ("Bindlach 3-7": column 3 from the west, row 7 from the south, from 1),
/// and two-way roads across every border between neighbouring tiles
/// (BorderRoads), so that the whole is one network.
///
/// The small extract is held in memory once; the copies stream to the file
/// a buffer at a time, nodes of all tiles first, then ways, then relations,
/// so that readers that look ways' nodes up as they go find them all.
class ExtractTiler {
public:
    /// The input cannot be read or the output cannot be written.
    class xTileError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    ExtractTiler(std::size_t columns, std::size_t rows) : m_columns(columns), m_rows(rows) {}

    /// Writes the tiled extract; the output's format follows its name. A
    /// file left half written by a failure is removed.
    /// @throws xTileError naming the file and the reason; TileGrid::xBadGrid
    ///         when the tiles cannot be laid out.
    TileFigures Tile(const std::filesystem::path& input, const std::filesystem::path& output,
                     build::ProgressBar& progress) const;

private:
    std::size_t m_columns;
    std::size_t m_rows;
};

}  // namespace tarvo::tile
