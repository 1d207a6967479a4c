/*
 * Translates a JSON body of link changes into the comma-separated texts that the query parameters
 * use. AddBodyChanges checks the object's shape and builds both texts, with LinkText and
 * SecondsText checking and writing the numbers. The parameters are touched only after the whole
 * body has been read, so a refused body adds nothing.
 */
#include "tools/serve/link_changes_body.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

using nlohmann::json;

std::string LinkText(const json& value, const char* where) {
    // A negative number or one with a fraction is not unsigned and is refused. The limit is
    // checked on 64 bits, so 4294967296 is refused rather than wrapped to 0.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        throw LookupError(std::string("the body's ") + where + " holds " + value.dump(-1, ' ', true) +
                          ", not a link number");
    return std::to_string(value.get<std::uint64_t>());
}

std::string SecondsText(const json& value) {
    if (!value.is_number()) throw LookupError("a time's \"seconds\" in the body is " + value.dump(-1, ' ', true));
    char text[40];
    // 17 significant digits let a double be read back unchanged.
    std::snprintf(text, sizeof text, "%.17g", value.get<double>());
    return text;
}

}  // namespace

void AddBodyChanges(const std::string& body, HttpParameters::Values& values) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // refuses.
    const json changes = json::parse(body, nullptr, false);
    if (changes.is_discarded() || !changes.is_object())
        throw LookupError(
            "the body is not a JSON object such as {\"closed\": [1204], \"times\": [{\"link\": 1205, "
            "\"seconds\": 90}]}");
    std::string closed, times;
    for (const auto& [key, value] : changes.items()) {
        if ((key != "closed" && key != "times") || !value.is_array())
            throw LookupError("the body's \"" + key +
                              "\" is not a list of closed links (\"closed\") or of link "
                              "times (\"times\")");
        for (const json& item : value) {
            if (key == "closed") {
                closed += (closed.empty() ? "" : ",") + LinkText(item, "\"closed\"");
                continue;
            }
            // Exactly two members, both present, leaves no room for an unknown key.
            if (!item.is_object() || item.size() != 2 || !item.contains("link") || !item.contains("seconds"))
                throw LookupError("each of the body's \"times\" is {\"link\": LINK, \"seconds\": SECONDS}");
            // Two items become "1205:90,1206:45".
            times +=
                (times.empty() ? "" : ",") + LinkText(item["link"], "\"times\"") + ":" + SecondsText(item["seconds"]);
        }
    }
    if (!closed.empty()) values.emplace("closed", closed);
    if (!times.empty()) values.emplace("times", times);
}

}  // namespace tarvo::cli
