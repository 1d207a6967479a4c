#pragma once

#include <string>
#include <string_view>

namespace tarvo {

/// A record text split into the place's name and region.
struct PlaceText {
    std::string name;
    std::string region;
};

/// The region is the word after the last space; the name is what stands before
/// that space, without trailing spaces. When fewer than two characters would
/// be left for the name, the whole text is the name and the region is empty,
/// as it is for a text without a space.
PlaceText SplitPlaceText(std::string_view text);

}  // namespace tarvo
