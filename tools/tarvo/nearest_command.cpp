/*
 * Answers one question, which road lies closest to a typed point. Setup binds the arguments to the
 * members, and Run relies on their checks having passed before it opens the engine session, runs
 * the query and reports the result as JSON, as a sentence or as both.
 */
#include "tools/tarvo/nearest_command.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "tarvo/engine/route_queries.h"
#include "tools/codepage/windows1252.h"
#include "tools/json/nearest_json.h"
#include "tools/lookup/coordinates.h"
#include "tools/lookup/engine_session.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/point_checks.h"
#include "tools/tarvo/query_errors.h"

namespace tarvo::cli {

void NearestCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("POINT", m_point, "A point on the map: longitude,latitude in degrees")->required()->check(Point());
    app.add_option("--limit", m_limit, "Refuse a point farther than METRES from every road (default 1000)")
        ->type_name("METRES")
        ->check(NumberBetween(1.0, 100000.0));
    m_json.AddOptions(app);
}

bool NearestCommand::Run() {
    m_json.CheckWritable();
    const EngineSession session(m_network);
    // The dereference holds because Point() in Setup accepts the text only when ParseLonLat gives
    // a value.
    const LatLon point = *ParseLonLat(m_point);
    const SnappedPoint snapped = Answered([&] { return RouteQueries(session.Engine()).Nearest(point, m_limit); });
    if (m_json.Wanted()) m_json.WriteText(json::NearestJson(snapped));
    // JSON on standard output must stand alone there, so the sentence is left out.
    if (m_json.OnStandardOutput()) return true;
    const std::string road =
        snapped.road.empty() ? "a road without a name or number" : codepage::FromWindows1252(snapped.road);
    std::printf("%s on %s, %.0f m away\n", LonLatText(snapped.onRoad).c_str(), road.c_str(), snapped.metres);
    return true;
}

}  // namespace tarvo::cli
