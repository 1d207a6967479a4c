/*
 * Reads the path and query of a version 1 routing request into OsrmParameters. ReadOsrmParameters
 * splits the path, reads the coordinates and then hands each parameter to Read, which picks the
 * reader for its name. Errors of form are thrown as they are met, with a position counted through
 * the coordinates and the query. IsValid is a separate step for the caller: it checks whether the
 * parameters agree with each other and with the number of coordinates.
 */
#include "tools/serve/osrm_parameters.h"

#include <functional>
#include <map>
#include <regex>
#include <set>

#include "tools/lookup/link_changes_text.h"
#include "tools/lookup/lookup_error.h"
#include "tools/serve/osrm_errors.h"

namespace tarvo::cli {

namespace {

/// Characters of one number at most (a browser writes 17 digits and a
/// sign); a longer text is malformed, not rounded.
constexpr std::size_t kLongestNumber = 32;

/// The items of a list, empty ones kept.
std::vector<std::string> Split(const std::string& text, char separator) {
    // The result has one item more than the text has separators: "1;;3" gives three items, the
    // second empty, and an empty text gives one empty item. Callers rely on this to match items
    // with coordinates by their place.
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return items;
        start = end + 1;
    }
}

/// One parameter's value as the readers see it: its text, and where its
/// text starts in the query as the error messages count.
struct Value {
    // A reference, so the Value must not outlive the string it was made from.
    const std::string& text;
    std::size_t position;

    // The offset counts from the start of the value's text, so a list can point at the item that
    // is wrong.
    [[noreturn]] void Malformed(std::size_t offset = 0) const { throw OsrmError::Malformed(position + offset); }

    bool Bool() const {
        if (text == "true") return true;
        if (text == "false") return false;
        Malformed();
    }
    /// One of the words, by its index.
    std::size_t Word(const std::vector<std::string>& words) const {
        // The index returned is the word's place in the caller's list, which callers compare or
        // cast, so the order of the words matters.
        for (std::size_t i = 0; i < words.size(); ++i)
            if (text == words[i]) return i;
        Malformed();
    }
    std::size_t Whole(const std::string& item, std::size_t offset) const {
        // Nine digits at most keep the number to 999999999, which fits an unsigned long of 32
        // bits, so stoul cannot overflow. Signs, spaces and an empty item do not match.
        static const std::regex form("[0-9]{1,9}");
        if (!std::regex_match(item, form)) Malformed(offset);
        return std::stoul(item);
    }
    /// The items of a list separated by ';', each read by read, which is
    /// given the item and its offset in the text.
    template <typename Item>
    std::vector<Item> List(const std::function<Item(const std::string&, std::size_t)>& read) const {
        std::vector<Item> items;
        std::size_t offset = 0;
        for (const std::string& item : Split(text, ';')) {
            items.push_back(read(item, offset));
            // The one added is the separator: the items of "0;12;5" start at 0, 2 and 5.
            offset += item.size() + 1;
        }
        return items;
    }
};

std::optional<double> Number(const std::string& text) {
    // Too long a text looks to the caller like one that is not a number, so each caller reports it
    // with its own position.
    if (text.size() > kLongestNumber) return std::nullopt;
    return ReadNumber(text);
}

std::vector<LatLon> Coordinates(const std::string& text) {
    std::vector<LatLon> coordinates;
    std::size_t offset = 0;
    for (const std::string& item : Split(text, ';')) {
        const std::size_t comma = item.find(',');
        // An item without a comma has no longitude and is refused at its start. The latitude is
        // all that follows the first comma.
        const std::optional<double> lon = comma == std::string::npos ? std::nullopt : Number(item.substr(0, comma));
        if (!lon) throw OsrmError::Malformed(offset);
        const std::optional<double> lat = Number(item.substr(comma + 1));
        // Points at the latitude itself: in "1,2;3,x" the second item starts at 4 and its comma is
        // at 1 within it, which gives position 6.
        if (!lat) throw OsrmError::Malformed(offset + comma + 1);
        // Written as a negated range so that a NaN, which fails every comparison, would be refused
        // as well. The limits themselves are allowed.
        if (!(*lon >= -180.0 && *lon <= 180.0 && *lat >= -90.0 && *lat <= 90.0))
            throw OsrmError("InvalidValue", "Invalid coordinate value.");
        // The request gives longitude first, while LatLon is filled latitude first.
        coordinates.push_back({*lat, *lon});
        offset += item.size() + 1;
    }
    return coordinates;
}

/// The parameters each endpoint reads.
const std::set<std::string>& Known(OsrmService service) {
    // Accepted by all four services; each set below adds the service's own names. A name has to be
    // listed here and handled in Read: one that is only in Read is refused before it gets there.
    static const std::set<std::string> common{"radiuses",   "bearings", "hints",    "generate_hints",
                                              "approaches", "exclude",  "snapping", "skip_waypoints"};
    const auto with = [](std::set<std::string> own) {
        own.insert(common.begin(), common.end());
        return own;
    };
    static const std::set<std::string> route = with({"alternatives", "steps", "geometries", "overview", "annotations",
                                                     "continue_straight", "waypoints", "closed", "times"});
    static const std::set<std::string> table = with({"sources", "destinations", "annotations", "closed", "times"});
    static const std::set<std::string> nearest = with({"number"});
    static const std::set<std::string> trip = with(
        {"roundtrip", "source", "destination", "steps", "geometries", "overview", "annotations", "closed", "times"});
    switch (service) {
        case OsrmService::Route:
            return route;
        case OsrmService::Table:
            return table;
        case OsrmService::Nearest:
            return nearest;
        case OsrmService::Trip:
            // Trip leaves the switch for the return below, so the function also returns a set
            // after the switch.
            break;
    }
    return trip;
}

void ReadRouteAnnotations(const Value& value, OsrmParameters& parameters) {
    // A lone "true" or "false" sets all five flags at once. Within a list these words are not
    // items, so "true,nodes" is malformed.
    if (value.text == "true" || value.text == "false") {
        const bool all = value.Bool();
        parameters.annotateDistance = parameters.annotateDuration = parameters.annotateNodes = all;
        parameters.annotateSpeed = parameters.annotateWeight = all;
        return;
    }
    std::size_t offset = 0;
    for (const std::string& item : Split(value.text, ',')) {
        if (item == "distance")
            parameters.annotateDistance = true;
        else if (item == "duration")
            parameters.annotateDuration = true;
        else if (item == "nodes")
            parameters.annotateNodes = true;
        else if (item == "speed")
            parameters.annotateSpeed = true;
        else if (item == "weight")
            parameters.annotateWeight = true;
        else
            value.Malformed(offset);
        offset += item.size() + 1;
    }
}

void ReadTableAnnotations(const Value& value, OsrmParameters& parameters) {
    // A list given replaces the choice of durations: "distance" alone leaves them off, and
    // "duration,distance" turns both on.
    parameters.tableDurations = false;
    std::size_t offset = 0;
    for (const std::string& item : Split(value.text, ',')) {
        if (item == "duration")
            parameters.tableDurations = true;
        else if (item == "distance")
            parameters.tableDistances = true;
        else
            value.Malformed(offset);
        offset += item.size() + 1;
    }
}

std::vector<std::size_t> Indexes(const Value& value) {
    // An empty result stands for all. A list that names indexes is never empty, since an empty
    // text fails in Whole.
    if (value.text == "all") return {};
    return value.List<std::size_t>(
        [&](const std::string& item, std::size_t offset) { return value.Whole(item, offset); });
}

// Stores one parameter, or only checks it where the answer does not depend on it. The service must
// already be set, because annotations are read differently for a table, and the coordinates too,
// because waypoints are compared with them.
void Read(const std::string& name, const Value& value, OsrmParameters& parameters) {
    using Geometries = OsrmParameters::Geometries;
    using Overview = OsrmParameters::Overview;
    const bool table = parameters.service == OsrmService::Table;
    if (name == "radiuses") {
        parameters.radiuses = value.List<std::optional<double>>(
            [&](const std::string& item, std::size_t offset) -> std::optional<double> {
                // The item keeps its place in the list without a limit, so "50;;unlimited" still
                // counts as three radiuses for three coordinates.
                if (item.empty() || item == "unlimited") return std::nullopt;
                const std::optional<double> metres = Number(item);
                if (!metres || *metres < 0.0) value.Malformed(offset);
                return metres;
            });
    } else if (name == "bearings" || name == "hints" || name == "approaches") {
        // Only the number of items is kept, for IsValid to compare with the coordinates. Split
        // gives at least one item, so zero is left to mean that the parameter was not given.
        const std::size_t items = Split(value.text, ';').size();
        (name == "bearings" ? parameters.bearings : name == "hints" ? parameters.hints : parameters.approaches) = items;
    } else if (name == "generate_hints" || name == "skip_waypoints" || name == "steps" || name == "roundtrip" ||
               name == "continue_straight") {
        // The value is read even for the names whose setting is not stored, so that a text other
        // than true or false is refused. "default" is let through for continue_straight alone.
        const bool on = name == "continue_straight" && value.text == "default" ? false : value.Bool();
        if (name == "steps") parameters.steps = on;
        if (name == "roundtrip") parameters.roundtrip = on;
    } else if (name == "snapping") {
        // Called for its refusal of any other word; the index is dropped.
        value.Word({"default", "any"});
    } else if (name == "exclude") {
        parameters.exclude = Split(value.text, ',');
    } else if (name == "closed" || name == "times") {
        try {
            if (name == "closed")
                parameters.closedLinks = ReadClosedLinks(value.text);
            else
                parameters.changedTimes = ReadChangedTimes(value.text);
        } catch (const LookupError& e) {
            // The link change readers know nothing of this error shape, so their message is passed
            // on under a code that clients test for.
            throw OsrmError("InvalidOptions", e.what());
        }
    } else if (name == "alternatives") {
        static const std::regex count("[0-9]{1,3}");
        // One to three digits pass as a count; anything else must be true or false, or Bool
        // refuses it. Nothing is stored.
        if (!std::regex_match(value.text, count)) value.Bool();
    } else if (name == "waypoints") {
        // Every coordinate is a waypoint; the list is read to be refused if
        // it leaves one out.
        const std::vector<std::size_t> waypoints = Indexes(value);
        // With three coordinates "0;1;2" passes and "0;2" is refused. An empty list means all of
        // them and passes.
        if (!waypoints.empty() && waypoints.size() != parameters.coordinates.size())
            throw OsrmError("NotImplemented", "Only a waypoint at every coordinate is supported");
    } else if (name == "geometries") {
        // The word's index becomes the enumerator, so these words must stay in the order of the
        // enumerators' values. The same holds for overview below.
        parameters.geometries = static_cast<Geometries>(value.Word({"polyline", "polyline6", "geojson"}));
    } else if (name == "overview") {
        parameters.overview = static_cast<Overview>(value.Word({"simplified", "full", "false"}));
    } else if (name == "annotations") {
        table ? ReadTableAnnotations(value, parameters) : ReadRouteAnnotations(value, parameters);
    } else if (name == "sources") {
        parameters.sources = Indexes(value);
    } else if (name == "destinations") {
        parameters.destinations = Indexes(value);
    } else if (name == "number") {
        parameters.number = value.Whole(value.text, 0);
    } else if (name == "source") {
        // Index 1 is "first"; "any" gives false.
        parameters.sourceFirst = value.Word({"any", "first"}) == 1;
    } else if (name == "destination") {
        parameters.destinationLast = value.Word({"any", "last"}) == 1;
    }
}

}  // namespace

// Returns at the first rule broken. The reason is written only on a refusal, and why may be null.
bool OsrmParameters::IsValid(std::string* why) const {
    const auto refuse = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    const std::size_t count = coordinates.size();
    // Nearest takes one coordinate exactly; the other services need two or more.
    if (service == OsrmService::Nearest ? count != 1 : count < 2)
        return refuse(service == OsrmService::Nearest ? "Nearest needs exactly one coordinate"
                                                      : "At least two coordinates are needed");
    // An empty list means that no radiuses were given. Otherwise there must be one for each
    // coordinate, as for the three counts below.
    if (!radiuses.empty() && radiuses.size() != count)
        return refuse("Number of radiuses does not match number of coordinates");
    if (bearings != 0 && bearings != count) return refuse("Number of bearings does not match number of coordinates");
    if (hints != 0 && hints != count) return refuse("Number of hints does not match number of coordinates");
    if (approaches != 0 && approaches != count)
        return refuse("Number of approaches does not match number of coordinates");
    for (const std::vector<std::size_t>* indexes : {&sources, &destinations}) {
        for (const std::size_t index : *indexes) {
            // Indexes count from 0, so three coordinates allow 0, 1 and 2. An empty list, meaning
            // all, passes.
            if (index >= count)
                return refuse(std::string(indexes == &sources ? "sources" : "destinations") +
                              " indexes must be below the number of coordinates");
        }
    }
    if (service == OsrmService::Table && !tableDurations && !tableDistances)
        return refuse("annotations must ask for duration, distance or both");
    if (number == 0) return refuse("number must be at least 1");
    return true;
}

// Reads the whole request but does not call IsValid. The coordinates come before the parameters,
// as Read needs them.
OsrmParameters ReadOsrmParameters(OsrmService service, const std::string& path, const HttpParameters::Values& values) {
    // /SERVICE/v1/PROFILE/COORDINATES: the dispatch has matched the first two.
    static const std::regex form(R"(/[a-z]+/v1/([A-Za-z0-9_.\-]+)/(.*))");
    std::smatch parts;
    if (!std::regex_match(path, parts, form) || parts[2].length() == 0) {
        // Points just past "/v1/", where the profile should start: in "/route/v1/driving/" that is
        // 6 + 4 = 10. A path without "/v1/" is reported at 0.
        const std::size_t prefix = path.find("/v1/");
        throw OsrmError("InvalidUrl", "URL string malformed close to position " +
                                          std::to_string(prefix == std::string::npos ? 0 : prefix + 4));
    }
    OsrmParameters parameters;
    parameters.service = service;
    std::string coordinates = parts[2].str();
    // A client may name the answer's format; JSON is the only one.
    if (coordinates.size() > 5 && coordinates.compare(coordinates.size() - 5, 5, ".json") == 0)
        coordinates.resize(coordinates.size() - 5);
    // Positions in these errors count from the first character of the coordinates.
    parameters.coordinates = Coordinates(coordinates);

    // The positions of the parameters count as if the query followed the
    // coordinates, its parameters in the order of their names.
    std::size_t position = coordinates.size() + 1;
    // The values can hold one name more than once; the set finds the second, which is refused like
    // an unknown name.
    std::set<std::string> seen;
    const std::set<std::string>& known = Known(service);
    for (const auto& [name, text] : values) {
        if (known.count(name) == 0 || !seen.insert(name).second) throw OsrmError::Malformed(position);
        // The value's text starts after the name and its '='. With 11 characters of coordinates,
        // the first parameter is at 12, and the value of "steps=true" at 12 + 5 + 1 = 18.
        Read(name, Value{text, position + name.size() + 1}, parameters);
        // The two added are the '=' and the '&': after "steps=true" at 12 the next name is at 12 +
        // 5 + 4 + 2 = 23. The lengths are those of the decoded texts.
        position += name.size() + text.size() + 2;
    }
    return parameters;
}

}  // namespace tarvo::cli
