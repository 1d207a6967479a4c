/*
 * Lists the places that match a typed name as an aligned table, as JSON or as both. Setup binds
 * and checks the arguments. Run opens a session, asks PlaceFinder for no more than the wanted
 * number of places, and goes over them twice for the table, first to measure the columns and then
 * to print. Without a match it returns false and explains on standard error.
 */
#include "tools/tarvo/places_command.h"

#include <algorithm>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/local_grid.h"
#include "tarvo/network/network_geometry.h"
#include "tools/codepage/windows1252.h"
#include "tools/json/places_json.h"
#include "tools/lookup/display_text.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/place_finder.h"
#include "tools/tarvo/argument_checks.h"

namespace tarvo::cli {

namespace {
// More places than any gazetteer holds.
constexpr long kMostPlaces = 1000000;
}  // namespace

void PlacesCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("NAME", m_name, "The start of the name; letter case, accents and punctuation do not matter")
        ->required()
        ->check(PlaceName());
    // The default shown in the help is taken from m_count as it stands when Setup runs, which is
    // 10.
    app.add_option("COUNT", m_count, "List at most this many places")
        ->capture_default_str()
        ->check(WholeNumberBetween(1, kMostPlaces));
    m_json.AddOptions(app);
}

bool PlacesCommand::Run() {
    m_json.CheckWritable();
    const EngineSession session(m_network);
    const PlaceFinder finder(session);
    const std::vector<Place> places = finder.Matching(m_name, m_count);
    if (places.empty()) {
        std::fprintf(stderr, "tarvo: %s\n", finder.NothingMatches(m_name).c_str());
        return false;
    }
    if (m_json.Wanted()) {
        // Only the JSON needs the local grid, so the GRD file is not read for the table, which
        // prints the grid numbers as stored.
        const std::string grid = NetworkGeometry::SideFile(session.Engine().NetworkPath(), "GRD");
        m_json.WriteText(json::PlacesJson(places, LocalGrid::Read(grid)));
        if (m_json.OnStandardOutput()) return true;
    }
    std::size_t nameWidth = 0;
    std::size_t regionWidth = 0;
    // Widths are taken from the converted text, the same form that is padded below, because the
    // stored bytes may differ in length.
    for (const Place& place : places) {
        nameWidth = std::max(nameWidth, DisplayWidth(codepage::FromWindows1252(place.name)));
        regionWidth = std::max(regionWidth, DisplayWidth(codepage::FromWindows1252(place.region)));
    }
    for (const Place& place : places) {
        const std::string start = PadRight(codepage::FromWindows1252(place.name), nameWidth) + "  " +
                                  PadRight(codepage::FromWindows1252(place.region), regionWidth);
        std::printf("%s  node %5u  grid %5u %5u%s\n", start.c_str(), place.node, place.easting, place.northing,
                    place.OffNetwork() ? "  (off the network)" : "");
    }
    return true;
}

}  // namespace tarvo::cli
