#include "tools/json/json_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/osrm_services.h"

namespace tarvo::cli::osrm {

/// The one nearest road point, whatever number asks: the engine finds the
/// nearest road only.
std::string NearestService(const OsrmParameters& parameters, EngineWorker& worker) {
    const LatLon asked = parameters.coordinates.front();
    const SnappedPoint snapped = worker.queries.Nearest(asked, Options(parameters).snapLimitMetres);
    json::JsonText text(256);
    text.BeginObject().Key("code").String("Ok").Key("waypoints").BeginArray();
    WriteOsrmWaypoint(text, asked, snapped.onRoad, snapped.link, worker);
    text.EndArray().EndObject();
    return text.Take();
}

}  // namespace tarvo::cli::osrm
