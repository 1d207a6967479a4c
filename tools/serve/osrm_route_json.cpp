/*
 * Writes the parts of a version 1 JSON answer that describe a route: its geometry, legs, steps and
 * annotations, and the waypoints beside it. WriteOsrmRoute turns each leg into manoeuvres, which
 * feed both the steps and the summary, then adds annotations if one was asked. Steps and waypoints
 * share WriteOsrmRoad, which splits a road's number from its name and converts the text to UTF-8.
 * The writers append to the caller's JsonText, so the order of calls is the order of the keys in
 * the answer.
 */
#include "tools/serve/osrm_route_json.h"

#include <algorithm>
#include <cctype>

#include "tarvo/network/built_network.h"
#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_text.h"
#include "tools/json/polyline_text.h"
#include "tools/serve/engine_pool.h"
#include "tools/serve/link_road_names.h"
#include "tools/serve/route_manoeuvres.h"
#include "tools/serve/simplified_line.h"

namespace tarvo::cli {

namespace {

using Parameters = OsrmParameters;

// Points of a simplified overview lie within this many metres of the route.
constexpr double kSimplifiedMetres = 10.0;

// Writes a value only, so the caller must have written its key just before. The two polyline forms
// are strings that differ in the precision passed, 5 or 6; GeoJSON leaves the switch for
// WriteLineString.
void WriteGeometry(json::JsonText& text, const std::vector<LatLon>& line, Parameters::Geometries form) {
    switch (form) {
        case Parameters::Geometries::Polyline:
            text.String(json::PolylineText(line, 5));
            return;
        case Parameters::Geometries::Polyline6:
            text.String(json::PolylineText(line, 6));
            return;
        case Parameters::Geometries::GeoJson:
            break;
    }
    json::WriteLineString(text, line);
}

bool HasDigit(const std::string& text) {
    // The character is taken as unsigned because std::isdigit is undefined for negative values,
    // which Windows-1252 letters above 127 would be where char is signed.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

void WriteStep(json::JsonText& text, const RouteLeg& leg, const Manoeuvre& step, Parameters::Geometries form) {
    text.BeginObject().Key("geometry");
    // lastPoint is inclusive, hence the + 1: points 3 to 5 give an end iterator at 6 and a line of
    // three points. Both ends are capped at the line's size, and the larger of the two is used as
    // the end, so that indexes past the line or in the wrong order give an empty line and not an
    // invalid range.
    const auto first = leg.line.begin() + static_cast<std::ptrdiff_t>(std::min(step.firstPoint, leg.line.size()));
    const auto last = leg.line.begin() + static_cast<std::ptrdiff_t>(std::min(step.lastPoint + 1, leg.line.size()));
    std::vector<LatLon> line(first, std::max(first, last));
    // Even the arrival's stretch is a line of two points.
    if (line.size() == 1) line.push_back(line.front());
    WriteGeometry(text, line, form);
    text.Key("maneuver").BeginObject();
    text.Key("bearing_after").Whole(static_cast<std::uint64_t>(step.bearingAfter));
    text.Key("bearing_before").Whole(static_cast<std::uint64_t>(step.bearingBefore));
    // An exit of 0 stands for no exit, and the key is then left out, as it is for an empty
    // modifier.
    if (step.exit != 0) text.Key("exit").Whole(step.exit);
    text.Key("location").MillionthsPair(step.location.lon, step.location.lat);
    if (!step.modifier.empty()) text.Key("modifier").String(step.modifier);
    text.Key("type").String(step.type).EndObject();
    text.Key("mode").String("driving").Key("driving_side").String("right");
    WriteOsrmRoad(text, step.name, step.road);
    // The junction as far as the route goes through it: the road arriving
    // (its bearing seen from the junction) and the road leaving.
    text.Key("intersections").BeginArray().BeginObject();
    const bool departs = step.type == "depart";
    const bool arrives = step.type == "arrive";
    text.Key("bearings").BeginArray();
    // Turned round to point back along the road arriving: a bearing before of 270 gives 450 % 360
    // = 90. A departure has no road arriving and an arrival none leaving, so their arrays hold one
    // bearing and not two.
    if (!departs) text.Whole(static_cast<std::uint64_t>(step.bearingBefore + 180.0) % 360);
    if (!arrives) text.Whole(static_cast<std::uint64_t>(step.bearingAfter));
    text.EndArray().Key("entry").BeginArray();
    // The entry flags stand in the same order as the bearings, so the conditions here must match
    // those above: the road arriving can't be entered, the road leaving can.
    if (!departs) text.Bool(false);
    if (!arrives) text.Bool(true);
    text.EndArray();
    if (!departs) text.Key("in").Whole(0);
    // Indexes into the bearings array. The road leaving is second, at 1, except on departure,
    // where it is the sole item and so at 0.
    if (!arrives) text.Key("out").Whole(departs ? 0 : 1);
    text.Key("location").MillionthsPair(step.location.lon, step.location.lat).EndObject().EndArray();
    text.Key("weight").Tenths(step.seconds).Key("duration").Tenths(step.seconds);
    text.Key("distance").Tenths(step.metres).EndObject();
}

/// The names of the two roads driven longest, in the order driven.
std::string Summary(const std::vector<Manoeuvre>& steps) {
    std::vector<const Manoeuvre*> named;
    // Steps without a name or without length, such as an arrival of 0 metres, can't stand for the
    // leg.
    for (const Manoeuvre& step : steps)
        if (!step.name.empty() && step.metres > 0.0) named.push_back(&step);
    // Stable, so of two steps equally long the one driven first stays ahead when the list is cut
    // to two.
    std::stable_sort(named.begin(), named.end(),
                     [](const Manoeuvre* a, const Manoeuvre* b) { return a->metres > b->metres; });
    if (named.size() > 2) named.resize(2);
    // Two long steps on one road would name it twice; the next longest road is not brought in to
    // replace the second.
    if (named.size() == 2 && named[0]->name == named[1]->name) named.resize(1);
    // The pointers all point into the steps vector, so sorting them by address restores the order
    // driven. With A 500 m, B 100 m and C 900 m, the sort by length gives C, A, B, the cut leaves
    // C, A, and this makes the summary "A, C".
    std::sort(named.begin(), named.end());
    std::string summary;
    for (const Manoeuvre* step : named)
        summary += (summary.empty() ? "" : ", ") + codepage::FromWindows1252(step->name);
    return summary;
}

// Distance, duration, weight and speed hold one value per segment between neighbouring points,
// while nodes holds one per point: a line of 5 points gives 4 and 5 values. The segment seconds
// are read at the same indexes as the metres, so SegmentSeconds must return at least one value per
// segment.
void WriteAnnotation(json::JsonText& text, const RouteLeg& leg, const Parameters& parameters, EngineWorker& worker) {
    const BuiltNetwork& network = worker.map.Network();
    const std::vector<double> seconds = SegmentSeconds(leg, network, worker.map.Geometry());
    std::vector<double> metres;
    for (std::size_t i = 0; i + 1 < leg.line.size(); ++i) metres.push_back(Metres(leg.line[i], leg.line[i + 1]));
    const auto series = [&](const char* name, const auto& value) {
        text.Key(name).BeginArray();
        for (std::size_t i = 0; i < metres.size(); ++i) value(i);
        text.EndArray();
    };
    text.Key("annotation").BeginObject();
    if (parameters.annotateDistance) series("distance", [&](std::size_t i) { text.Tenths(metres[i]); });
    if (parameters.annotateDuration) series("duration", [&](std::size_t i) { text.Tenths(seconds[i]); });
    if (parameters.annotateWeight) series("weight", [&](std::size_t i) { text.Tenths(seconds[i]); });
    if (parameters.annotateSpeed) {
        // Metres per second; a segment that takes no time gets 0, as dividing by it would give
        // infinity or NaN, which JSON can't hold.
        series("speed", [&](std::size_t i) { text.Tenths(seconds[i] > 0.0 ? metres[i] / seconds[i] : 0.0); });
    }
    if (parameters.annotateNodes) {
        // The network's node at each point of the line that is a junction,
        // 0 at the road's shape points between.
        std::vector<std::uint64_t> nodes(leg.line.size(), 0);
        std::size_t cursor = 0;
        // The last link is left out, since the leg ends on it and its end node is not a junction
        // passed between two links. Three links thus give two nodes to place.
        for (std::size_t k = 0; k + 1 < leg.links.size(); ++k) {
            const std::uint32_t node = network.Link(leg.links[k]).toNode;
            const LatLon at = worker.map.Geometry().Position(node);
            // The search starts where the previous node was found, so a line that passes the same
            // position twice gets its nodes in the order driven. The match is exact; a node whose
            // position is not found leaves the cursor where it was.
            for (std::size_t i = cursor; i < leg.line.size(); ++i) {
                if (leg.line[i] == at) {
                    nodes[i] = node;
                    cursor = i;
                    break;
                }
            }
        }
        text.Key("nodes").BeginArray();
        for (const std::uint64_t node : nodes) text.Whole(node);
        text.EndArray();
    }
    text.EndObject();
}

}  // namespace

// Adds its keys to an object the caller has open. The text is split while still in Windows-1252,
// so name and label compare byte for byte, and each part is converted as it is written.
void WriteOsrmRoad(json::JsonText& text, const std::string& wholeName, const std::string& label) {
    std::string name = wholeName;
    std::string ref;
    const std::size_t open = wholeName.rfind(" (");
    if (!label.empty() && open != std::string::npos && wholeName.back() == ')' &&
        wholeName.compare(open + 2, label.size(), label) == 0) {
        // "Main Street (A12)" with label "A12" has its " (" at 11, so the name is the first 11
        // characters and the ref the 17 - 11 - 3 = 3 characters from 13 on, the 3 being the space
        // and both brackets.
        name = wholeName.substr(0, open);
        ref = wholeName.substr(open + 2, wholeName.size() - open - 3);
    } else if (wholeName == label && HasDigit(label)) {
        ref = label;
    }
    text.Key("name").String(codepage::FromWindows1252(name));
    if (!ref.empty()) text.Key("ref").String(codepage::FromWindows1252(ref));
}

void WriteOsrmWaypoint(json::JsonText& text, LatLon asked, LatLon location, std::uint32_t link, EngineWorker& worker,
                       std::optional<std::size_t> visit) {
    text.BeginObject().Key("hint").String("").Key("distance").Tenths(Metres(asked, location));
    LinkRoadNames names = WorkerRoadNames(worker);
    WriteOsrmRoad(text, names.WholeName(link), names.Label(link));
    text.Key("location").MillionthsPair(location.lon, location.lat);
    // Tested for being set, not for its value, as 0 is the place of the first stop visited.
    if (visit) text.Key("trips_index").Whole(0).Key("waypoint_index").Whole(*visit);
    text.EndObject();
}

void WriteOsrmRoute(json::JsonText& text, const RouteAnswer& answer, const OsrmParameters& parameters,
                    EngineWorker& worker) {
    const bool annotated = parameters.annotateDistance || parameters.annotateDuration || parameters.annotateNodes ||
                           parameters.annotateSpeed || parameters.annotateWeight;
    text.BeginObject();
    if (parameters.overview != Parameters::Overview::None) {
        text.Key("geometry");
        WriteGeometry(text,
                      parameters.overview == Parameters::Overview::Full
                          ? answer.line
                          : SimplifiedLine(answer.line, kSimplifiedMetres),
                      parameters.geometries);
    }
    text.Key("legs").BeginArray();
    LinkRoadNames roads = WorkerRoadNames(worker);
    for (const RouteLeg& leg : answer.legs) {
        // Worked out even when no steps are asked, because the summary is made from them. The
        // steps key is written either way, with an empty array when they were not asked.
        const std::vector<Manoeuvre> steps = LegManoeuvres(leg, worker.map.Network(), worker.map.Geometry(), roads);
        text.BeginObject().Key("steps").BeginArray();
        if (parameters.steps) {
            for (const Manoeuvre& step : steps) WriteStep(text, leg, step, parameters.geometries);
        }
        text.EndArray().Key("summary").String(Summary(steps));
        if (annotated) WriteAnnotation(text, leg, parameters, worker);
        text.Key("weight").Tenths(leg.durationSeconds).Key("duration").Tenths(leg.durationSeconds);
        text.Key("distance").Tenths(leg.distanceMetres).EndObject();
    }
    text.EndArray().Key("weight_name").String("duration").Key("weight").Tenths(answer.durationSeconds);
    text.Key("duration").Tenths(answer.durationSeconds).Key("distance").Tenths(answer.distanceMetres).EndObject();
}

}  // namespace tarvo::cli
