#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo::tile {

/// The arguments of osm-tile:
///   osm-tile [--quiet] IN OUT (--tiles NxM | --columns N --rows M)
struct TileCommandLine {
    /// Wrong arguments; the text says which, in plain words.
    class xUsage : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    enum class Request { kTile, kHelp, kVersion };

    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1;
    static constexpr int kUsageError = 2;

    Request request = Request::kTile;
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
