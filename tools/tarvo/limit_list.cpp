/*
 * Checks and reads the list of limits given on the command line. LimitList makes the validator
 * that CLI11 runs while parsing, and ReadLimits later turns the accepted text into sorted numbers.
 * Both split the text with Numbers, so they agree on what a list is.
 */
#include "tools/tarvo/limit_list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tarvo::cli {

namespace {

/// The numbers of the list, or nothing when one of them is not a number.
std::optional<std::vector<double>> Numbers(const std::string& list) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        char* end = nullptr;
        const double value = std::strtod(item.c_str(), &end);
        // strtod leaves end at the first character it did not use, so "5x" fails on the "x". An
        // empty item, as in "5,,10" or "5,", has to be tested apart, since end then already points
        // at the closing null character.
        if (item.empty() || *end != '\0') return std::nullopt;
        numbers.push_back(value);
        if (comma == list.size()) return numbers;
        start = comma + 1;
    }
}

}  // namespace

CLI::Validator LimitList(double low, double high) {
    return CLI::Validator(
        [low, high](std::string& list) -> std::string {
            const std::optional<std::vector<double>> numbers = Numbers(list);
            char range[64];
            std::snprintf(range, sizeof range, "%g to %g", low, high);
            if (!numbers)
                return "\"" + list + "\" is not a number from " + range + " or a list of them separated by commas";
            for (const double value : *numbers) {
                // Written as a negated "within range" so that "nan", which strtod accepts, is
                // refused: every comparison with it is false.
                if (!(value >= low && value <= high)) {
                    char number[32];
                    std::snprintf(number, sizeof number, "%g", value);
                    return std::string("\"") + number + "\" is not a number from " + range;
                }
            }
            // Repeated limits count here, as they are dropped only in ReadLimits.
            if (numbers->size() > kMostLimits) return "at most " + std::to_string(kMostLimits) + " limits may be given";
            return {};
        },
        "");
}

std::vector<double> ReadLimits(const std::string& list) {
    std::vector<double> limits = Numbers(list).value_or(std::vector<double>{});
    // unique removes only neighbours that are equal, so the sort has to come first: "15,5,5"
    // becomes 5, 5, 15 and then 5, 15.
    std::sort(limits.begin(), limits.end());
    limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    return limits;
}

}  // namespace tarvo::cli
