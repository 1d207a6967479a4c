/*
 * Converts each distinct name to Windows-1252 and back and reports those that come back different.
 * Gathering names in a set first counts a shared name once and puts the examples in byte order.
 */
#include "tools/tarvo-build/transliterated_names.h"

#include <set>

#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/road_profile.h"

namespace tarvo::build {

TransliteratedNames FindTransliteratedNames(const OsmExtract& extract, std::size_t examples) {
    std::set<std::string> names;
    for (const OsmPlace& place : extract.places) names.insert(TagValue(place.tags, "name"));
    for (const OsmWay& way : extract.ways) {
        // Ways without a road profile give no names.
        if (!ProfileOf(way.tags)) continue;
        names.insert(TagValue(way.tags, "name"));
        names.insert(TagValue(way.tags, "ref"));
    }
    TransliteratedNames found;
    for (const std::string& name : names) {
        const std::string written = codepage::FromWindows1252(codepage::ToWindows1252(name));
        if (written == name) continue;
        ++found.count;
        // The limit cuts only the examples; the count goes on.
        if (found.examples.size() < examples) found.examples.push_back(name + " \u2192 " + written);
    }
    return found;
}

}  // namespace tarvo::build
