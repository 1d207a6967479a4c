/*
 * Counts the nodes reached from a start within one or more limits of time or distance. Run checks
 * the output files, opens the network and then picks one of two paths. A place with plain text
 * output goes straight to the engine, one search per limit; a map point, JSON or a drawing goes
 * through RunQuery, which asks for all limits at once and gets back one band for each.
 */
#include "tools/tarvo/isochrone_command.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "tarvo/engine/route_queries.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/measures.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/routing/isochrone.h"
#include "tools/codepage/windows1252.h"
#include "tools/json/isochrone_json.h"
#include "tools/lookup/coordinates.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/place_finder.h"
#include "tools/polygons/isochrone_polygons.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/limit_list.h"
#include "tools/tarvo/point_checks.h"
#include "tools/tarvo/query_errors.h"

namespace tarvo::cli {

namespace {

// The engine takes the limit in tenths in 16 bits.
constexpr double kSmallestLimit = 0.1;
// Ten times this is 65535, the largest 16-bit value; a higher limit would not fit the cast in Run.
constexpr double kLargestLimit = 6553.5;

}  // namespace

void IsochroneCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("START", m_place, "Where the search starts: the start of a place name, or LON,LAT")
        ->required()
        ->check(PlaceOrPoint());
    app.add_option("LIMIT", m_limits,
                   "Minutes, or with --distance the network's distance unit (0.1 to 6553.5); several limits "
                   "separated by commas (5,10,15) give one answer each")
        ->required()
        ->check(LimitList(kSmallestLimit, kLargestLimit));
    app.add_flag("--distance", m_byDistance, "LIMIT is a distance, not a time");
    m_drawing.AddOptions(app);
    m_json.AddOptions(app);
}

bool IsochroneCommand::Run() {
    // Both checks come before the network is opened, so an output file that cannot be written
    // stops the command before any search.
    m_drawing.CheckWritable();
    m_json.CheckWritable();
    const EngineSession session(m_network);
    RouteingEngine& engine = session.Engine();
    const std::vector<double> limits = ReadLimits(m_limits);
    // Each unit starts with a space because the messages print it straight after the number, as in
    // "5 minutes".
    const char* unit = !m_byDistance                                           ? " minutes"
                       : NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? " miles"
                                                                               : " km";
    if (ParseLonLat(m_place) || m_json.Wanted() || m_drawing.Wanted()) {
        RunQuery(session, limits, unit);
        return true;
    }

    const Place centre = PlaceFinder(session).Find(m_place);
    const std::string name = codepage::FromWindows1252(centre.name);
    std::vector<std::uint32_t> nodes;
    for (const double limit : limits) {
        Isochrone request;
        request.place = &centre;
        request.byDistance = m_byDistance ? 1 : 0;
        // Adding 0.5 before the cast rounds to the nearest tenth instead of cutting: 7.25 gives
        // 73, where 72.5 alone would give 72.
        request.costLimit = static_cast<std::uint16_t>(limit * 10.0 + 0.5);  // tenths
        // The list is shared by all limits, so it is emptied to keep one limit's nodes out of the
        // next count.
        nodes.clear();
        if (!engine.MakeIsochrone(request, nodes)) throw CommandError("no search can start at " + name);
        std::printf("%zu nodes within %g%s of %s.\n", nodes.size(), limit, unit, name.c_str());
    }
    if (m_drawing.Wanted()) {
        const NetworkMap map(RouteQueries::LayoutOf(engine));
        Drawing drawing;
        drawing.nodes = nodes;
        drawing.labels.emplace_back(centre.name, centre.node);
        m_drawing.Write(map, drawing);
    }
    return true;
}

void IsochroneCommand::RunQuery(const EngineSession& session, const std::vector<double>& limits,
                                const char* unit) const {
    RouteingEngine& engine = session.Engine();
    const std::optional<LatLon> point = ParseLonLat(m_place);
    const QueryStop start = point ? QueryStop::At(*point) : QueryStop::AtPlace(PlaceFinder(session).Find(m_place));
    const std::string name = point ? LonLatText(*point) : codepage::FromWindows1252(start.place->name);
    // The queries take seconds, or metres.
    const double perUnit = !m_byDistance                                           ? 60.0
                           : NetworkDefinition(engine.NetworkPath()).Metric() == 0 ? kMetresPerMile
                                                                                   : 1000.0;
    // Keeps the order of limits, since the bands are matched to limits by index below. 15 minutes
    // is asked as 900 seconds, and 5 km as 5000 metres.
    std::vector<double> asked;
    for (const double limit : limits) asked.push_back(limit * perUnit);
    RouteQueries queries(engine);
    const IsochroneAnswer answer =
        Answered([&] { return queries.Isochrone(start, asked, m_byDistance, QueryOptions{}); });

    const bool drawn = m_json.Wanted() || m_drawing.Wanted();
    // Stays null for plain text output; the code that dereferences it runs only when JSON or a
    // drawing is wanted.
    const std::unique_ptr<NetworkMap> map = drawn ? std::make_unique<NetworkMap>(queries.Layout()) : nullptr;
    const std::vector<polygons::MultiPolygon> covers =
        drawn ? polygons::IsochronePolygons().Cover(answer) : std::vector<polygons::MultiPolygon>{};
    if (m_json.Wanted()) {
        m_json.WriteText(json::IsochroneJson(answer, m_byDistance, covers,
                                             [&](std::uint32_t node) { return map->Geometry().Position(node); }));
    }
    // With JSON on standard output the text lines are left out, so that the output stays
    // parseable; with only a JSON file they are still printed.
    if (!m_json.OnStandardOutput()) {
        for (std::size_t i = 0; i < answer.bands.size(); ++i)
            std::printf("%zu nodes within %g%s of %s.\n", answer.bands[i].nodes.size(), limits[i], unit, name.c_str());
    }
    if (m_drawing.Wanted()) {
        Drawing drawing;
        // Largest first, so that each smaller cover is filled over it.
        for (auto cover = covers.rbegin(); cover != covers.rend(); ++cover) {
            for (const polygons::Polygon& polygon : *cover) drawing.areas.push_back({polygon});
        }
        // The limits run from smallest to largest, so the last band belongs to the largest one.
        drawing.nodes = answer.bands.back().nodes;
        // A start given as a map point has no place, and so no name to label.
        if (start.place) drawing.labels.emplace_back(start.place->name, start.place->node);
        m_drawing.Write(*map, drawing);
    }
}

}  // namespace tarvo::cli
