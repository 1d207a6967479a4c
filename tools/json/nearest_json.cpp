/*
 * Writes a snapped point as one JSON object, in a single pass through JsonText.
 */
#include "tools/json/nearest_json.h"

#include "tools/codepage/windows1252.h"
#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

namespace {

// The room the answer takes beside its road.
constexpr std::size_t kFrameSize = 160;

}  // namespace

std::string NearestJson(const SnappedPoint& point) {
    // Converted up front because String needs valid UTF-8 and the reserved size counts the
    // converted bytes.
    const std::string road = codepage::FromWindows1252(point.road);
    JsonText text(kFrameSize + road.size());
    // JsonText does not sort keys, so the calls below must keep them in alphabetical order.
    text.BeginObject().Key("asked");
    WritePosition(text, point.asked);
    text.Key("distance").Tenths(point.metres).Key("fraction").Millionths(point.fraction).Key("link").Whole(point.link);
    text.Key("location");
    WritePosition(text, point.onRoad);
    text.Key("mainPart").Bool(point.mainPart).Key("road").String(road).EndObject();
    return text.Take();
}

}  // namespace tarvo::json
