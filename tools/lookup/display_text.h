#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cli {

/// How many characters a terminal shows for UTF-8 text: one per character,
/// however many bytes it takes.
std::size_t DisplayWidth(std::string_view utf8);

/// The text followed (PadRight) or preceded (PadLeft) by spaces up to width
/// displayed characters; longer text is left as it is.
std::string PadRight(std::string_view utf8, std::size_t width);
std::string PadLeft(std::string_view utf8, std::size_t width);

/// "a", "a or b", "a, b or c": each item in double quotes.
std::string QuotedChoices(const std::vector<std::string>& items);

}  // namespace tarvo::cli
