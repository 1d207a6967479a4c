/*
 * Builds the table of class speeds, junction delays and the unpaved percentage from lines of text,
 * and answers lookups in it. The built-in values and a user's file go through the same parser,
 * ParseOnto, which writes each line's values over a table it is given. Parse hands it a copy of
 * the defaults, so a file needs to name only what it changes, and a later line for the same key
 * replaces an earlier one. A bad line throws xBadSpeeds with its source and line number, so no
 * half-read table is returned.
 */
#include "tools/tarvo-build/speed_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/netwriter/file_error.h"

namespace tarvo::build {

namespace {

/// Fastest speed an entry may give, in km/h.
constexpr double kFastest = 250.0;
/// Longest delay an entry may give, in seconds.
constexpr double kLongestDelay = 600.0;

/// The controls by the word that names them in a speeds file.
struct ControlWord {
    const char* word;
    Control control;
};
// Each row carries its own Control, so the order here is free; the enum value, not the row, picks
// the slot in the delays.
constexpr std::array<ControlWord, 4> kControlWords{{
    {"signals", Control::kTrafficSignals},
    {"stop", Control::kStop},
    {"give_way", Control::kGiveWay},
    {"roundabout", Control::kRoundabout},
}};

// Without a '#', find returns npos and substr keeps the whole line. Splitting at white space also
// drops the carriage return of Windows line ends, which matters because Read opens the file in
// binary mode.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

/// A number from `low` to `high`, or nothing for anything else.
bool ReadNumber(const std::string& word, double low, double high, double& number) {
    char* end = nullptr;
    // strtod sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be used up: "50km" is refused. On failure `number` keeps its value.
    if (end == word.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
    if (value < low || value > high) return false;
    number = value;
    return true;
}

// Returns the number of classes when the name is unknown; callers must test for that before using
// the result as an index.
std::size_t ClassIndex(const std::string& roadClass) {
    const auto found = std::find_if(SpeedTable::kClasses.begin(), SpeedTable::kClasses.end(),
                                    [&](const char* name) { return roadClass == name; });
    return static_cast<std::size_t>(found - SpeedTable::kClasses.begin());
}

}  // namespace

// Built on the first call and shared afterwards. It starts from an empty SpeedTable through
// ParseOnto, not through Parse, which would call Defaults again while the static is still being
// initialised.
const SpeedTable& SpeedTable::Defaults() {
    // Speeds that drivers keep from end to end of a road, below its limit:
    // bends, traffic and junctions take their share. Inside towns they are
    // about what a driver makes between the traffic lights.
    static const SpeedTable defaults = ParseOnto(SpeedTable(),
                                                 "motorway 110 90\n"
                                                 "motorway_link 60 45\n"
                                                 "trunk 90 50\n"
                                                 "trunk_link 50 35\n"
                                                 "primary 70 40\n"
                                                 "primary_link 45 30\n"
                                                 "secondary 60 35\n"
                                                 "secondary_link 40 30\n"
                                                 "tertiary 50 30\n"
                                                 "tertiary_link 35 25\n"
                                                 "unclassified 40 25\n"
                                                 "residential 30 20\n"
                                                 "road 30 20\n"
                                                 "living_street 10 8\n"
                                                 "service 20 15\n"
                                                 "track 15 15\n"
                                                 "ferry 20 20\n"
                                                 "signals 20\n"
                                                 "stop 10\n"
                                                 "give_way 5\n"
                                                 "roundabout 5\n"
                                                 "unpaved 60\n",
                                                 "the built-in speeds");
    return defaults;
}

// An empty file is no error: its text holds no lines, so the result equals the defaults.
SpeedTable SpeedTable::Read(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw xBadSpeeds(netwriter::FileError("read speeds file", path));
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) throw xBadSpeeds(netwriter::FileError("read speeds file", path));
    return Parse(text.str(), path.string());
}

SpeedTable SpeedTable::Parse(const std::string& text, const std::string& name) {
    return ParseOnto(Defaults(), text, name);
}

// `table` is taken by value, so the caller's table stays as it was.
SpeedTable SpeedTable::ParseOnto(SpeedTable table, const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // number in the file, from 1.
        ++number;
        const auto fail = [&](const std::string& why) {
            throw xBadSpeeds(name + " line " + std::to_string(number) + ": " + why);
        };
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        const std::size_t roadClass = ClassIndex(key);
        if (roadClass < kClasses.size()) {
            ClassSpeeds speeds;
            // The word count is tested first, which keeps the reads of words[1] and words[2] in
            // range. The lower bound of 1 keeps class speeds above zero.
            if (words.size() != 3 || !ReadNumber(words[1], 1, kFastest, speeds.open) ||
                !ReadNumber(words[2], 1, kFastest, speeds.builtUp)) {
                fail("\"" + key + "\" takes two speeds in km/h, on open roads and in built-up areas, each 1 to 250");
            }
            // Stored only once both numbers have passed.
            table.m_speeds[roadClass] = speeds;
            continue;
        }
        const auto control = std::find_if(kControlWords.begin(), kControlWords.end(),
                                          [&](const ControlWord& c) { return key == c.word; });
        if (control != kControlWords.end()) {
            double seconds = 0;
            // Unlike a speed, a delay may be 0, which makes the control cost nothing.
            if (words.size() != 2 || !ReadNumber(words[1], 0, kLongestDelay, seconds)) {
                fail("\"" + key + "\" takes one delay in seconds, 0 to 600");
            }
            table.m_delays[static_cast<std::size_t>(control->control)] = seconds;
            continue;
        }
        if (key == "unpaved") {
            double percent = 0;
            // Kept as a percentage from 1 to 100, so a rough surface can neither stop a road nor
            // speed it up: at 60, a class speed of 30 becomes 18.
            if (words.size() != 2 || !ReadNumber(words[1], 1, 100, percent)) {
                fail("\"unpaved\" takes the percentage of its speed an unpaved road keeps, 1 to 100");
            }
            table.m_unpavedPercent = percent;
            continue;
        }
        // Unknown keys are errors, so a misspelt class name is reported instead of silently
        // leaving its default in force.
        fail("\"" + key + "\" is neither a road class nor signals, stop, give_way, roundabout or unpaved");
    }
    return table;
}

double SpeedTable::Speed(const std::string& roadClass, bool builtUp) const {
    const std::size_t index = ClassIndex(roadClass);
    // An unknown class gives 0, not an exception, so a caller that divides by the speed must check
    // it.
    if (index == kClasses.size()) return 0.0;
    return builtUp ? m_speeds[index].builtUp : m_speeds[index].open;
}

// The enum value is the index, with no range check, so the delays need a slot for every Control.
double SpeedTable::Delay(Control control) const { return m_delays[static_cast<std::size_t>(control)]; }

}  // namespace tarvo::build
