/*
 * Replaces the steps of every leg in a route answer with steps made from the leg's manoeuvres. For
 * each leg it first settles what the arrival is called, then words each manoeuvre and copies its
 * figures into a step. The answer is taken by value and handed back changed.
 */
#include "tools/serve/manoeuvre_steps.h"

#include <cstdio>

#include "tools/serve/engine_pool.h"
#include "tools/serve/link_road_names.h"
#include "tools/serve/manoeuvre_text.h"
#include "tools/serve/osrm_route_json.h"
#include "tools/serve/route_manoeuvres.h"

namespace tarvo::cli {

namespace {

/// A point as the directions name it: longitude and latitude, six
/// decimals each, as a reader would type it back.
std::string PointText(LatLon point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.lon, point.lat);
    return text;
}

}  // namespace

RouteAnswer WithManoeuvreSteps(RouteAnswer answer, const std::vector<QueryStop>& stops, EngineWorker& worker) {
    LinkRoadNames names = WorkerRoadNames(worker);
    for (std::size_t i = 0; i < answer.legs.size(); ++i) {
        RouteLeg& leg = answer.legs[i];
        // Leg i ends at the stop order[i + 1]; with order 0, 2, 1 leg 0 ends at stop 2. The value
        // stops.size() marks an end that the order does not name.
        const std::size_t end = i + 1 < answer.order.size() ? answer.order[i + 1] : stops.size();
        std::string destination;
        if (end < stops.size() && stops[end].place) {
            destination = stops[end].place->name;
        } else if (i + 1 < answer.joins.size()) {
            // An end that is no named place is told by its join, and without one the destination
            // stays empty.
            destination = PointText(answer.joins[i + 1]);
        }
        leg.steps.clear();
        for (const Manoeuvre& m : LegManoeuvres(leg, worker.map.Network(), worker.map.Geometry(), names)) {
            RouteStep step;
            step.instruction = ManoeuvreText(m, destination);
            step.road = m.name;
            step.distanceMetres = m.metres;
            step.durationSeconds = m.seconds;
            step.position = m.location;
            leg.steps.push_back(std::move(step));
        }
    }
    return answer;
}

}  // namespace tarvo::cli
