/*
 * Turns the arguments into a TileCommandLine whose tile counts are already checked against the
 * grid's limit. Parse and Help both set up their options through Describe, so the help shows the
 * options that are parsed. The counts arrive as text and are converted only after the option
 * parser is done, which lets a bad number be reported in this tool's own words.
 */
#include "tools/osm-tile/tile_command_line.h"

#include <charconv>

#include <CLI/CLI.hpp>

#include "tools/arguments/exit_status.h"
#include "tools/osm-tile/tile_grid.h"

namespace tarvo::tile {

namespace {

/// The counts as given, before they are read.
struct Counts {
    std::string tiles;
    std::string columns;
    std::string rows;
};

arguments::ToolArguments Arguments() {
    return arguments::ToolArguments(
        "osm-tile",
        "Makes a large extract from a small one: copies of it side by side, with ids and place names of their "
        "own, joined by roads across the borders between them.");
}

// The options keep references to line and counts and fill them during parsing, so both must
// outlive the parse.
void Describe(arguments::ToolArguments& arguments, TileCommandLine& line, Counts& counts) {
    CLI::App& app = arguments.App();
    app.add_option("IN", line.input, "The extract to copy: .osm.pbf, .osm, .osm.bz2 or .osm.gz")
        ->required()
        ->option_text(" ");
    app.add_option("OUT", line.output, "The extract to write; its format follows its name")
        ->required()
        ->option_text(" ");
    app.add_option("--tiles", counts.tiles, "Columns and rows of tiles, such as 12x12")->option_text("NxM");
    app.add_option("--columns", counts.columns, "Tiles from west to east")->option_text("N");
    app.add_option("--rows", counts.rows, "Tiles from south to north")->option_text("M");
    app.add_flag("-q,--quiet", line.quiet, "No progress on standard error");
    app.footer("At most " + std::to_string(TileGrid::kMaxTiles) + " tiles. " +
               arguments::ExitStatusText("the extract was written",
                                         "the input cannot be read or the output cannot be written"));
}

// from_chars skips no spaces and takes no sign, and it stops at the first character that is no
// digit: "12a" leaves stop before end and is refused, as are "-3", "0" and a number too large for
// size_t.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value == 0) {
        throw TileCommandLine::xUsage(what + " takes a whole number from 1, not \"" + text + "\"");
    }
    return value;
}

/// "12x12", "12X12" or "12×12".
void ReadTiles(const std::string& text, TileCommandLine& line) {
    // The last separator is the two UTF-8 bytes of the multiplication sign, hence the step by
    // separator.size(). The split is at the first match, so "12x12x3" gives 12 and "12x3", which
    // Count refuses.
    for (const std::string separator : {"x", "X", "\xC3\x97"}) {
        const std::size_t at = text.find(separator);
        if (at == std::string::npos) continue;
        line.columns = Count(text.substr(0, at), "--tiles");
        line.rows = Count(text.substr(at + separator.size()), "--tiles");
        return;
    }
    throw TileCommandLine::xUsage("--tiles takes columns and rows such as 12x12, not \"" + text + "\"");
}

}  // namespace

TileCommandLine TileCommandLine::Parse(const std::vector<std::string>& arguments) {
    TileCommandLine line;
    Counts counts;
    arguments::ToolArguments tool = Arguments();
    Describe(tool, line, counts);
    line.request = tool.Parse(arguments, [](const CLI::ParseError& error, const CLI::App&) {
        if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
            throw xUsage("give the extract to read and the extract to write");
        }
    });
    // A request other than work returns here with both counts still 0, so it needs no tiles on the
    // command line.
    if (line.request != Request::kWork) return line;
    const CLI::App& app = tool.App();
    const bool byTiles = app.count("--tiles") != 0;
    // Either option is enough to clash with --tiles, but without --tiles both are needed.
    const bool byCounts = app.count("--columns") != 0 || app.count("--rows") != 0;
    if (byTiles && byCounts) throw xUsage("give --tiles or --columns and --rows, not both");
    if (byTiles) {
        ReadTiles(counts.tiles, line);
    } else if (app.count("--columns") != 0 && app.count("--rows") != 0) {
        line.columns = Count(counts.columns, "--columns");
        line.rows = Count(counts.rows, "--rows");
    } else {
        throw xUsage("give the tiles as --tiles NxM or as --columns N --rows M");
    }
    // Each count is compared alone first so that the product cannot overflow: two counts of at
    // most 2025 multiply to at most 4100625. 45 x 45 is just allowed, 45 x 46 makes 2070 and is
    // refused.
    if (line.columns > TileGrid::kMaxTiles || line.rows > TileGrid::kMaxTiles ||
        line.columns * line.rows > TileGrid::kMaxTiles) {
        throw xUsage(std::to_string(line.columns) + " x " + std::to_string(line.rows) + " tiles are more than the " +
                     std::to_string(TileGrid::kMaxTiles) + " the tiler makes");
    }
    return line;
}

std::string TileCommandLine::Help() {
    TileCommandLine line;
    Counts counts;
    arguments::ToolArguments tool = Arguments();
    Describe(tool, line, counts);
    return tool.Help();
}

std::string TileCommandLine::Version() { return Arguments().Version(); }

}  // namespace tarvo::tile
