/*
 * Splits a record text at its last space, copying both parts so the result outlives the view.
 */
#include "tarvo/gazetteer/place_text.h"

namespace tarvo {

namespace {
constexpr std::size_t kShortestName = 2;
}

PlaceText SplitPlaceText(std::string_view text) {
    const std::size_t lastSpace = text.rfind(' ');
    if (lastSpace == std::string_view::npos || lastSpace < kShortestName) return {std::string(text), {}};
    std::string_view name = text.substr(0, lastSpace);
    const std::size_t lastKept = name.find_last_not_of(' ');
    // For "A   Wells" the last space is at 3, but trimming leaves one character, so the text stays
    // whole.
    if (lastKept == std::string_view::npos || lastKept + 1 < kShortestName) return {std::string(text), {}};
    return {std::string(name.substr(0, lastKept + 1)), std::string(text.substr(lastSpace + 1))};
}

}  // namespace tarvo
