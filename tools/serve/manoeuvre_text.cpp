#include "tools/serve/manoeuvre_text.h"

#include <array>
#include <cmath>

namespace tarvo::cli {

namespace {

/// The compass point of a bearing in degrees, each of the eight covering
/// 45 degrees around its own direction.
const char* CompassPoint(double bearing) {
    static constexpr std::array<const char*, 8> kPoints{"north", "northeast", "east",  "southeast",
                                                        "south", "southwest", "west",  "northwest"};
    const double turned = std::fmod(std::fmod(bearing, 360.0) + 360.0 + 22.5, 360.0);
    return kPoints[static_cast<std::size_t>(turned / 45.0) % kPoints.size()];
}

/// "left" of "slight left", "sharp left" or "left"; the same to the right.
std::string Side(const std::string& modifier) {
    const std::size_t space = modifier.rfind(' ');
    return space == std::string::npos ? modifier : modifier.substr(space + 1);
}

/// The turn's verb phrase for a modifier, as a turn words it.
std::string TurnPhrase(const std::string& modifier) {
    if (modifier == "straight") return "Go straight";
    if (modifier == "uturn") return "Make a U-turn";
    if (modifier == "left" || modifier == "right") return "Turn " + modifier;
    if (modifier.empty()) return "Turn";
    // slight and sharp turns
    return "Make a " + modifier + " turn";
}

/// The phrase of a continuation along the road.
std::string ContinuePhrase(const std::string& modifier) {
    if (modifier == "uturn") return "Make a U-turn";
    if (modifier.empty() || modifier == "straight") return "Continue";
    if (modifier.rfind("slight ", 0) == 0) return "Continue slightly " + Side(modifier);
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
    if (m.type == "continue" || m.type == "new name") return Onto(ContinuePhrase(m.modifier), name);
    if (m.type == "on ramp") return Onto(SidePhrase("Take the ramp", m.modifier), name);
    if (m.type == "off ramp") return Onto(SidePhrase("Take the exit", m.modifier), name);
    if (m.type == "merge") {
        const std::string side = Side(m.modifier);
        return Onto(side == "left" || side == "right" ? "Merge " + side : "Merge", name);
    }
    return Onto(TurnPhrase(m.modifier), name);
}

}  // namespace tarvo::cli
