/*
 * Runs one tiling from a parsed command line and reports what it wrote. ToolMain is given the
 * command line type and the Tile function, whose bool tells whether the work succeeded. The
 * summary goes to standard output, progress and errors to standard error.
 */
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/arguments/tool_main.h"
#include "tools/osm-tile/extract_tiler.h"
#include "tools/osm-tile/tile_command_line.h"
#include "tools/tarvo-build/progress_bar.h"

using namespace tarvo::tile;

namespace {

bool Tile(const TileCommandLine& line) {
    const auto started = std::chrono::steady_clock::now();
    tarvo::build::ProgressBar progress(stderr, line.quiet);
    try {
        const TileFigures f = ExtractTiler(line.columns, line.rows).Tile(line.input, line.output, progress);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf(
            "%s: %zu tiles (%zu x %zu), %zu nodes, %zu ways (%zu across the borders), %zu relations, "
            "%zu places in %.1f s\n",
            line.output.string().c_str(), f.tiles, line.columns, line.rows, f.nodes, f.ways, f.joints, f.relations,
            f.places, seconds);
    } catch (const std::exception& error) {
        // The bar writes to standard error too, so it is stopped before the message goes there.
        progress.Stop();
        std::fprintf(stderr, "osm-tile: %s\n", error.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) { return tarvo::arguments::ToolMain<TileCommandLine>("osm-tile", argc, argv, Tile); }
