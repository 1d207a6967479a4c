#include "tools/json/route_json.h"

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

namespace {

// The room a step takes beside its two texts, and an answer or a leg
// beside its positions and steps.
constexpr std::size_t kStepSize = 120;
constexpr std::size_t kFrameSize = 160;

std::size_t ExpectedSize(const RouteAnswer& route) {
    std::size_t size = kFrameSize + kPositionSize * (route.line.size() + route.joins.size() + 2);
    for (const RouteLeg& leg : route.legs) {
        size += kFrameSize + kPositionSize * leg.line.size();
        for (const RouteStep& step : leg.steps) size += kStepSize + step.instruction.size() + step.road.size();
    }
    return size;
}

void WriteStep(JsonText& text, const RouteStep& step) {
    text.BeginObject()
        .Key("distance")
        .Tenths(step.distanceMetres)
        .Key("duration")
        .Tenths(step.durationSeconds)
        .Key("instruction")
        .String(codepage::FromWindows1252(step.instruction))
        .Key("position");
    WritePosition(text, step.position);
    text.Key("road").String(codepage::FromWindows1252(step.road)).EndObject();
}

/// Where the route's own geometry stands in the text, for a leg whose line
/// is the same: a route of one leg then prints its line once.
struct WrittenLine {
    const std::vector<LatLon>* line;
    std::size_t begin;
    std::size_t end;
};

void WriteLeg(JsonText& text, const RouteLeg& leg, const WrittenLine& routeLine) {
    text.BeginObject().Key("distance").Tenths(leg.distanceMetres).Key("duration").Tenths(leg.durationSeconds);
    text.Key("geometry");
    if (leg.line == *routeLine.line) {
        text.Again(routeLine.begin, routeLine.end);
    } else {
        WriteLineString(text, leg.line);
    }
    text.Key("steps").BeginArray();
    for (const RouteStep& step : leg.steps) WriteStep(text, step);
    text.EndArray().EndObject();
}

/// Where the first or last stop meets the network; null without stops.
void WriteJoin(JsonText& text, const std::vector<LatLon>& joins, bool last) {
    if (joins.empty()) {
        text.Null();
    } else {
        WritePosition(text, last ? joins.back() : joins.front());
    }
}

void WriteRoute(JsonText& text, const RouteAnswer& route) {
    text.BeginObject().Key("distance").Tenths(route.distanceMetres).Key("duration").Tenths(route.durationSeconds);
    text.Key("end");
    WriteJoin(text, route.joins, true);
    text.Key("geometry");
    WrittenLine line{&route.line, text.Mark(), 0};
    WriteLineString(text, route.line);
    line.end = text.Mark();
    text.Key("joins");
    WritePositions(text, route.joins);
    text.Key("legs").BeginArray();
    for (const RouteLeg& leg : route.legs) WriteLeg(text, leg, line);
    text.EndArray().Key("start");
    WriteJoin(text, route.joins, false);
    text.EndObject();
}

}  // namespace

std::string RouteJson(const RouteAnswer& route) {
    JsonText text(ExpectedSize(route));
    WriteRoute(text, route);
    return text.Take();
}

std::string TripJson(const RouteAnswer& trip) {
    JsonText text(ExpectedSize(trip) + trip.order.size() * 4);
    text.BeginObject().Key("order").BeginArray();
    for (const std::size_t stop : trip.order) text.Whole(stop);
    text.EndArray().Key("route");
    WriteRoute(text, trip);
    text.EndObject();
    return text.Take();
}

}  // namespace tarvo::json
