#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvo::test {

/// A square grid of towns, `side` by `side`, written with its gazetteer,
/// link texts and token file. Row roads run east-west, column roads
/// north-south; link lengths and times vary so that routes have to choose.
///
///     (1)---A1---(2)---A1---(3) ...
///      |          |          |
///      B1         B2         B3
///      |          |          |
///     (side+1)---A2---(side+2) ...
struct GridNetwork {
    std::uint16_t side = 0;
    std::vector<std::string> placeNames;  ///< by node number - 1

    /// Writes the grid with text format 0 or 1 to the definition path.
    static GridNetwork Write(std::uint16_t side, std::int32_t textFormat, const std::filesystem::path& definition);
};

}  // namespace tarvo::test
