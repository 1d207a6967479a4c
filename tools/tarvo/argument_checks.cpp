/*
 * Makes the CLI11 validators that check single arguments while the command line is parsed. Each
 * function returns a validator around a lambda that follows CLI11's convention: an empty string
 * accepts the text, and any other string is the message shown to the user. The lambdas leave the
 * text as it was typed, and limits are captured by value because a validator outlives the call
 * that made it.
 */
#include "tools/tarvo/argument_checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace tarvo::cli {

namespace {

std::string LowerCased(std::string text) {
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have, hence
    // the cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The strict comparison wants something before the ending: ".csv" alone is refused, "a.csv" is
    // taken.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

CLI::Validator PlaceName() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            // Letters outside ASCII are bytes above 0x7F in UTF-8.
            const bool searchable = std::any_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
            });
            if (searchable) return {};
            return name.find_first_not_of(" \t") == std::string::npos
                       ? "a place name cannot be empty or blank"
                       : "\"" + name + "\" has no letter or digit to look a place up by";
        },
        "");
}

CLI::Validator NumberBetween(double low, double high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // `end` must reach the terminator, so "5km" fails at 'k'. Empty text would pass that
            // test with the value 0 and is ruled out separately; "nan" fails both comparisons.
            if (!text.empty() && *end == '\0' && value >= low && value <= high) return {};
            char range[64];
            std::snprintf(range, sizeof range, "%g to %g", low, high);
            return "\"" + text + "\" is not a number from " + range;
        },
        "");
}

CLI::Validator WholeNumberBetween(long low, long high) {
    return CLI::Validator(
        [low, high](std::string& text) -> std::string {
            char* end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            // "2.5" stops at the point and is refused. A number too large for long is clamped by
            // strtol to the limit of the type, which the range test turns down as long as `low`
            // and `high` lie inside those limits.
            if (!text.empty() && *end == '\0' && value >= low && value <= high) return {};
            return "\"" + text + "\" is not a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        },
        "");
}

CLI::Validator ChartColumns() {
    return CLI::Validator(
        [](std::string& letters) -> std::string {
            // Order and repetition are free: "TD" and "DD" both pass.
            const bool known = !letters.empty() && letters.find_first_not_of("DTCdtc") == std::string::npos;
            if (known) return {};
            return "\"" + letters +
                   "\" is not a list of tables; use one or more of the letters D (distance), T (time) and C (cost)";
        },
        "");
}

CLI::Validator TileAddress() {
    return CLI::Validator(
        [](std::string& address) -> std::string {
            const std::string lower = LowerCased(address);
            const bool web = lower.starts_with("http://") || lower.starts_with("https://");
            const bool tiled = address.find("{z}") != std::string::npos && address.find("{x}") != std::string::npos &&
                               address.find("{y}") != std::string::npos;
            if (web && tiled) return {};
            return "\"" + address + "\" is not a tile address: http:// or https:// with {z}, {x} and {y} in it";
        },
        "");
}

CLI::Validator ChartOutputName() {
    return CLI::Validator(
        [](std::string& name) -> std::string {
            const std::string lower = LowerCased(name);
            if (EndsWith(lower, ".csv") || EndsWith(lower, ".bin")) return {};
            return "\"" + name + "\" must end in .csv (tables of text) or .bin (the binary chart file)";
        },
        "");
}

}  // namespace tarvo::cli
