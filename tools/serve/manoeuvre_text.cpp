#include "tools/serve/manoeuvre_text.h"

#include <cmath>

namespace tarvo::cli {

namespace {

/// The compass point of a bearing in degrees, as the route-instruction
/// clients divide the circle: north from 340 to 20 degrees, east from 70 to
/// 110, south from 160 to 200, west from 250 to 290, each with its ends;
/// the points between over the rest.
const char* CompassPoint(double bearing) {
    const double d = std::fmod(std::fmod(bearing, 360.0) + 360.0, 360.0);
    if (d <= 20.0 || d >= 340.0) return "north";
    if (d < 70.0) return "northeast";
    if (d <= 110.0) return "east";
    if (d < 160.0) return "southeast";
    if (d <= 200.0) return "south";
    if (d < 250.0) return "southwest";
    if (d <= 290.0) return "west";
    return "northwest";
}

bool Slight(const std::string& modifier) { return modifier.rfind("slight ", 0) == 0; }
bool Sharp(const std::string& modifier) { return modifier.rfind("sharp ", 0) == 0; }

/// "left" of "slight left", "sharp left" or "left"; the same to the right.
std::string Side(const std::string& modifier) {
    const std::size_t space = modifier.rfind(' ');
    return space == std::string::npos ? modifier : modifier.substr(space + 1);
}

/// The verb phrase of a turn by its modifier.
std::string TurnPhrase(const std::string& modifier) {
    if (modifier == "straight") return "Go straight";
    if (modifier == "uturn") return "Make a U-turn";
    if (Slight(modifier) || Sharp(modifier)) return "Make a " + modifier;
    return modifier.empty() ? "Turn" : "Turn " + modifier;
}

/// Where the road goes on under a new name.
std::string NewNamePhrase(const std::string& modifier) {
    if (modifier.empty() || modifier == "straight") return "Continue";
    if (modifier == "uturn") return "Make a U-turn";
    if (Slight(modifier)) return "Continue slightly " + Side(modifier);
    return "Continue " + modifier;
}

/// A ramp or a motorway exit taken to one side, or ahead.
std::string SidePhrase(const std::string& what, const std::string& modifier) {
    const std::string side = Side(modifier);
    if (side == "left" || side == "right") return what + " on the " + side;
    return what;
}

std::string Onto(const std::string& phrase, const std::string& name) {
    return name.empty() ? phrase : phrase + " onto " + name;
}

/// Keeping to the road at a junction where it turns: "to stay on" it.
std::string Continuing(const std::string& modifier, const std::string& name) {
    if (modifier.empty() || modifier == "straight") return name.empty() ? "Continue straight" : "Continue on " + name;
    if (modifier == "uturn") return name.empty() ? "Make a U-turn" : "Make a U-turn and continue on " + name;
    const std::string phrase = TurnPhrase(modifier);
    return name.empty() ? phrase : phrase + " to stay on " + name;
}

/// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st".
std::string Ordinal(unsigned number) {
    const unsigned lastTwo = number % 100;
    const unsigned last = number % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(number) + suffix;
}

}  // namespace

std::string ManoeuvreText(const Manoeuvre& m, const std::string& destination) {
    const std::string& name = m.name;
    if (m.type == "depart") {
        const std::string head = std::string("Head ") + CompassPoint(m.bearingAfter);
        return name.empty() ? head : head + " on " + name;
    }
    if (m.type == "arrive") return destination.empty() ? "Arrive" : "Arrive at " + destination;
    if (m.type == "roundabout") {
        if (m.exit == 0) return Onto("Enter the roundabout", name);
        return Onto("Enter the roundabout and take the " + Ordinal(m.exit) + " exit", name);
    }
    if (m.type == "continue") return Continuing(m.modifier, name);
    if (m.type == "new name") {
        if (name.empty() && (m.modifier.empty() || m.modifier == "straight")) return "Continue straight";
        return Onto(NewNamePhrase(m.modifier), name);
    }
    if (m.type == "on ramp") return Onto(SidePhrase("Take the ramp", m.modifier), name);
    if (m.type == "off ramp") return Onto(SidePhrase("Take the exit", m.modifier), name);
    if (m.type == "merge") {
        const std::string side = Side(m.modifier);
        return Onto(side == "left" || side == "right" ? "Merge " + side : "Merge", name);
    }
    return Onto(TurnPhrase(m.modifier), name);
}

}  // namespace tarvo::cli
