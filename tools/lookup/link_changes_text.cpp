/*
 * Reads the typed lists of closed links and changed link times. Items cuts the text at commas,
 * ReadLink and ReadSeconds check the parts, and the first bad item ends the whole reading with a
 * LookupError that quotes it.
 */
#include "tools/lookup/link_changes_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

// Empty items are kept: "1204," gives "1204" and "", and an empty text gives one empty item.
// ReadLink refuses them, so a stray comma is an error. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> Items(std::string_view text) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

bool ReadLink(std::string_view text, std::uint32_t& link) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), link);
    // 4294967296 passes the digit test but does not fit 32 bits, so from_chars reports an error.
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadSeconds(std::string_view text, double& seconds) {
    // Plain decimals only: no sign but minus, no "inf" or "nan", no hex.
    if (text.empty() || text.find_first_not_of("0123456789.-eE+") != std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(seconds);
}

}  // namespace

std::vector<std::uint32_t> ReadClosedLinks(const std::string& text) {
    std::vector<std::uint32_t> links;
    for (const std::string_view item : Items(text)) {
        std::uint32_t link = 0;
        if (!ReadLink(item, link))
            throw LookupError("closed link \"" + std::string(item) + "\" is not a link number (such as 1204)");
        links.push_back(link);
    }
    return links;
}

std::vector<LinkTime> ReadChangedTimes(const std::string& text) {
    std::vector<LinkTime> times;
    for (const std::string_view item : Items(text)) {
        const std::size_t colon = item.find(':');
        LinkTime time;
        // For "1204:90" the colon is at 4, leaving "1204" and "90". A second colon stays in the
        // seconds and is refused there.
        if (colon == std::string_view::npos || !ReadLink(item.substr(0, colon), time.link) ||
            !ReadSeconds(item.substr(colon + 1), time.seconds)) {
            throw LookupError("link time \"" + std::string(item) +
                              "\" is not a link number and its seconds (such as 1204:90)");
        }
        times.push_back(time);
    }
    return times;
}

}  // namespace tarvo::cli
