#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/arguments/tool_arguments.h"
#include "tools/arguments/usage_error.h"

namespace tarvo::tile {

/// The arguments of osm-tile:
///   osm-tile [--quiet] IN OUT (--tiles NxM | --columns N --rows M)
struct TileCommandLine {
    using xUsage = arguments::xUsage;
    using Request = arguments::Request;

    Request request = Request::kWork;
    std::filesystem::path input;
    std::filesystem::path output;
    std::size_t columns = 0;
    std::size_t rows = 0;
    bool quiet = false;

    /// @throws xUsage for an unknown option, a missing name, tile counts
    ///         given both ways or not at all, a count that is not a whole
    ///         number from 1, or more tiles than TileGrid::kMaxTiles.
    static TileCommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Help();
    static std::string Version();
};

}  // namespace tarvo::tile
