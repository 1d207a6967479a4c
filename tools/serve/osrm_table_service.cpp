/*
 * Turns a table request into JSON text: the index lists pick stops, one Table query on the
 * worker's engine fills the cells, then the matrices asked for and both sides' waypoints are
 * written. Index lists, stop lists and waypoint loops share one order.
 */
#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/osrm_services.h"

namespace tarvo::cli::osrm {

namespace {

// The room one cell and one waypoint take in the text.
constexpr std::size_t kCellSize = 10;
constexpr std::size_t kWaypointSize = 100;

// An empty list stands for every index in order: a count of 3 gives 0, 1, 2.
std::vector<std::size_t> AllOr(const std::vector<std::size_t>& indexes, std::size_t count) {
    if (!indexes.empty()) return indexes;
    std::vector<std::size_t> all(count);
    for (std::size_t i = 0; i < count; ++i) all[i] = i;
    return all;
}

void WriteMatrix(json::JsonText& text, const char* name, const std::vector<std::vector<std::optional<double>>>& cells) {
    text.Key(name).BeginArray();
    for (const auto& row : cells) {
        text.BeginArray();
        // A cell without a value becomes null, so the later cells keep their columns.
        for (const std::optional<double>& cell : row) cell ? text.Tenths(*cell) : text.Null();
        text.EndArray();
    }
    text.EndArray();
}

}  // namespace

std::string TableService(const OsrmParameters& parameters, EngineWorker& worker) {
    const std::vector<QueryStop> stops = Stops(parameters);
    const std::vector<std::size_t> sources = AllOr(parameters.sources, stops.size());
    const std::vector<std::size_t> destinations = AllOr(parameters.destinations, stops.size());
    std::vector<QueryStop> from, to;
    for (const std::size_t i : sources) from.push_back(stops[i]);
    for (const std::size_t i : destinations) to.push_back(stops[i]);
    const TableAnswer answer = worker.queries.Table(from, to, Options(parameters));

    // Both matrices are counted even when one is asked for: 3 sources by 3 destinations give 9 *
    // 10 * 2 + 6 * 100 = 780.
    json::JsonText text(sources.size() * destinations.size() * kCellSize * 2 +
                        (sources.size() + destinations.size()) * kWaypointSize);
    text.BeginObject().Key("code").String("Ok");
    if (parameters.tableDurations) WriteMatrix(text, "durations", answer.durationsSeconds);
    if (parameters.tableDistances) WriteMatrix(text, "distances", answer.distancesMetres);
    text.Key("sources").BeginArray();
    // The coordinate is looked up through the index list: with sources 2, 0 the first waypoint
    // pairs answer.sources[0] with coordinate 2.
    for (std::size_t i = 0; i < sources.size(); ++i)
        WriteOsrmWaypoint(text, parameters.coordinates[sources[i]], answer.sources[i], 0, worker);
    text.EndArray().Key("destinations").BeginArray();
    for (std::size_t i = 0; i < destinations.size(); ++i)
        WriteOsrmWaypoint(text, parameters.coordinates[destinations[i]], answer.destinations[i], 0, worker);
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::osrm
