/*
 * Measures and pads UTF-8 text for columns and joins quoted items into a phrase. Both paddings
 * count characters with DisplayWidth, so a two-byte letter fills one column.
 */
#include "tools/lookup/display_text.h"

namespace tarvo::cli {

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        // Continuation bytes (10xxxxxx) belong to the character before.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

std::string PadRight(std::string_view utf8, std::size_t width) {
    std::string text(utf8);
    const std::size_t shown = DisplayWidth(utf8);
    // The comparison comes first because the unsigned subtraction would wrap for longer text.
    if (shown < width) text.append(width - shown, ' ');
    return text;
}

std::string PadLeft(std::string_view utf8, std::size_t width) {
    const std::size_t shown = DisplayWidth(utf8);
    std::string text(shown < width ? width - shown : 0, ' ');
    text += utf8;
    return text;
}

std::string QuotedChoices(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // With three items, index 1 gets a comma and index 2, the last, gets " or ".
        if (i != 0) text += i + 1 == items.size() ? " or " : ", ";
        text += '"' + items[i] + '"';
    }
    return text;
}

}  // namespace tarvo::cli
