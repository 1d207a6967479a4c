/*
 * Builds the grid network and gives the names and coordinates of its places. The index k splits
 * into row k / 8 and column k % 8, from which name and position are computed, and the place stands
 * on node k + 1. So k = 10 is Bexford, at 1200, 1100 on node 11.
 */
#include "tests/engine/grid_network.h"

#include <array>

namespace tarvo::test {

namespace {

constexpr std::array<const char*, kGridSide> kStems = {"Ash", "Bex", "Crom", "Dun", "Elm", "Fen", "Gor", "Holt"};
// These are not in alphabetical order, so the order of names differs from the order of nodes.
constexpr std::array<const char*, kGridSide> kEndings = {"by", "ley", "ford", "mere", "ton", "wick", "stow", "field"};
constexpr std::uint16_t kOrigin = 1000;  // grid units
constexpr std::uint16_t kSpacing = 100;  // grid units between neighbours

std::uint32_t Node(int row, int column) { return static_cast<std::uint32_t>(row * kGridSide + column + 1); }

}  // namespace

std::string GridPlaceName(int k) { return std::string(kStems[k / kGridSide]) + kEndings[k % kGridSide]; }
std::uint16_t GridEasting(int k) { return static_cast<std::uint16_t>(kOrigin + kSpacing * (k % kGridSide)); }
std::uint16_t GridNorthing(int k) { return static_cast<std::uint16_t>(kOrigin + kSpacing * (k / kGridSide)); }

netwriter::NetworkDescription GridNetwork() {
    netwriter::NetworkDescription network;
    for (int k = 0; k < kGridPlaces; ++k) network.AddNode();
    // Costs vary from link to link so that routes and isochrones differ
    // from place to place.
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            // Ranges from 20 to 36. A row link has distance cost and time 2 * cost, a column link
            // cost + 7 and cost + 30, so above 30 the row link is shorter but slower: 31 gives 31
            // and 62 against 38 and 61.
            const auto cost = static_cast<std::uint16_t>(20 + (row * 5 + column * 3) % 17);
            if (column + 1 < kGridSide)
                network.AddTwoWay(Node(row, column), Node(row, column + 1), cost, static_cast<std::uint16_t>(2 * cost),
                                  1);
            if (row + 1 < kGridSide)
                network.AddTwoWay(Node(row, column), Node(row + 1, column), static_cast<std::uint16_t>(cost + 7),
                                  static_cast<std::uint16_t>(cost + 30), 2);
        }
    }
    network.NameRoad(1, "A1");
    network.NameRoad(2, "B2");
    for (int k = 0; k < kGridPlaces; ++k)
        network.AddPlace(GridPlaceName(k), "Westshire", static_cast<std::uint32_t>(k + 1), GridEasting(k),
                         GridNorthing(k));
    // Repeats the name Ashby on node 64, where Holtfield already stands, at coordinates no other
    // place has.
    network.AddPlace(GridPlaceName(0), "Eastshire", Node(kGridSide - 1, kGridSide - 1), 1777, 1777);
    return network;
}

}  // namespace tarvo::test
