#include "tools/json/route_json.h"

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_shapes.h"

namespace tarvo::json {

namespace {

nlohmann::json StepJson(const RouteStep& step) {
    return {{"instruction", codepage::FromWindows1252(step.instruction)},
            {"road", codepage::FromWindows1252(step.road)},
            {"distance", Tenths(step.distanceMetres)},
            {"duration", Tenths(step.durationSeconds)},
            {"position", Position(step.position)}};
}

nlohmann::json LegJson(const RouteLeg& leg) {
    nlohmann::json steps = nlohmann::json::array();
    for (const RouteStep& step : leg.steps) steps.push_back(StepJson(step));
    return {{"distance", Tenths(leg.distanceMetres)},
            {"duration", Tenths(leg.durationSeconds)},
            {"steps", std::move(steps)},
            {"geometry", LineString(leg.line)}};
}

}  // namespace

nlohmann::json RouteJson(const RouteAnswer& route) {
    nlohmann::json legs = nlohmann::json::array();
    for (const RouteLeg& leg : route.legs) legs.push_back(LegJson(leg));
    nlohmann::json answer = {{"distance", Tenths(route.distanceMetres)},
                             {"duration", Tenths(route.durationSeconds)},
                             {"start", nullptr},
                             {"end", nullptr},
                             {"joins", Positions(route.joins)},
                             {"legs", std::move(legs)},
                             {"geometry", LineString(route.line)}};
    if (!route.joins.empty()) {
        answer["start"] = Position(route.joins.front());
        answer["end"] = Position(route.joins.back());
    }
    return answer;
}

nlohmann::json TripJson(const RouteAnswer& trip) { return {{"order", trip.order}, {"route", RouteJson(trip)}}; }

}  // namespace tarvo::json
