/*
 * Turns a request's decoded name and value pairs into checked values. The constructor lets in only
 * known names, one value each, so the getters look up a plain map and leave it unchanged. They all
 * read through Optional, which keeps an absent parameter apart from an empty one: absent gives a
 * fallback, off or a MissingParameter error, while empty text is refused by all but Optional
 * itself.
 */
#include "tools/serve/http_parameters.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "tools/serve/http_errors.h"

namespace tarvo::cli {

namespace {

// Writes a bound for an error message: %g gives "-180" where std::to_string would give
// "-180.000000", but keeps six significant digits only.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::optional<double> ReadNumber(const std::string& text) {
    // strtod alone would take "nan", "inf", hexadecimal and leading spaces.
    static const std::regex form(R"([-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][-+]?[0-9]{1,3})?)");
    // The length is checked first, so the regex never runs over long text. "5." and ".5" pass, "."
    // does not.
    if (text.size() > 64 || !std::regex_match(text, form)) return std::nullopt;
    const double value = std::strtod(text.c_str(), nullptr);
    // Three exponent digits still allow "1e999", which overflows to infinity and is refused here.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

HttpParameters::HttpParameters(const Values& values, const std::set<std::string>& known) {
    for (const auto& [name, value] : values) {
        if (known.count(name) == 0) {
            std::string names;
            for (const std::string& k : known) names += (names.empty() ? "" : ", ") + k;
            throw HttpError::BadRequest("UnknownParameter", "there is no parameter \"" + name + "\" here" +
                                                                (names.empty() ? "" : "; the parameters are " + names));
        }
        // emplace leaves an existing entry alone and returns false, so a repeat is refused even
        // when both values are equal.
        if (!m_values.emplace(name, value).second)
            throw HttpError::BadRequest("RepeatedParameter", "the parameter \"" + name + "\" is given more than once");
    }
}

std::string HttpParameters::Required(const std::string& name) const {
    const std::optional<std::string> value = Optional(name);
    if (!value || value->empty())
        throw HttpError::BadRequest("MissingParameter", "the parameter \"" + name + "\" is needed");
    return *value;
}

std::optional<std::string> HttpParameters::Optional(const std::string& name) const {
    const auto found = m_values.find(name);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
}

bool HttpParameters::Flag(const std::string& name) const {
    // The default stands in for an absent parameter only; one given empty stays "" and is refused
    // below.
    const std::string value = Optional(name).value_or("0");
    if (value == "1" || value == "true") return true;
    if (value == "0" || value == "false") return false;
    throw HttpError::BadRequest("BadNumber", name + "=" + value + ": 1 or true, 0 or false");
}

double HttpParameters::Number(const std::string& name, double low, double high, double fallback) const {
    const std::optional<std::string> text = Optional(name);
    // The fallback is returned unchecked, so it may lie outside low to high.
    if (!text) return fallback;
    const std::optional<double> value = ReadNumber(*text);
    if (!value || *value < low || *value > high)
        throw HttpError::BadRequest("BadNumber",
                                    name + "=" + *text + ": a number from " + Shown(low) + " to " + Shown(high));
    return *value;
}

long HttpParameters::WholeNumber(const std::string& name, long low, long high, long fallback) const {
    const std::optional<std::string> text = Optional(name);
    if (!text) return fallback;
    static const std::regex form("[0-9]{1,9}");
    // Nine digits at most keep std::stol from overflowing even a 32-bit long. Other text becomes
    // -1, which the range check refuses only while low is 0 or more.
    const long value = std::regex_match(*text, form) ? std::stol(*text) : -1;
    if (value < low || value > high)
        throw HttpError::BadRequest("BadNumber", name + "=" + *text + ": a whole number from " + std::to_string(low) +
                                                     " to " + std::to_string(high));
    return value;
}

std::vector<std::string> HttpParameters::List(const std::string& name, char separator, std::size_t most) const {
    const std::string text = Required(name);
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        // The last item has no separator after it, so npos is cut to the text's size. "a;b" gives
        // ends 1 and 3; "a;" leaves start and end both at 2, an empty item.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end == start)
            throw HttpError::BadRequest("BadList", name + "=" + text + ": an empty item in a list separated by \"" +
                                                       std::string(1, separator) + "\"");
        // Checked before the item is added: exactly most items pass, and one more is refused
        // without splitting the rest.
        if (items.size() == most)
            throw HttpError::BadRequest("TooMany", name + ": at most " + std::to_string(most) + " items");
        items.push_back(text.substr(start, end - start));
        if (end == text.size()) return items;
        start = end + 1;
    }
}

}  // namespace tarvo::cli
