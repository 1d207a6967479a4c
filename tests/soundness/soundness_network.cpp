/*
 * Writes a square grid network and its direction texts to disk, and hands back the side and the
 * place names. Nodes and names are filled in the same row-by-row order, so the name of node n is
 * at index n - 1. Links come next, because the texts are keyed by link index and name the place at
 * the link's far end.
 */
#include "tests/soundness/soundness_network.h"

#include <array>

#include "tools/netwriter/network_writer.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo::test {

namespace {

constexpr std::array<const char*, 8> kStems = {"Ash", "Brook", "Cold", "Dun", "East", "Fair", "Green", "High"};
constexpr std::array<const char*, 8> kEndings = {"ford", "ley", "ton", "ham", "wick", "by", "field", "stead"};
// Keeps column roads apart from row roads, which are numbered from 1; this holds for sides up to
// 100.
constexpr std::uint16_t kColumnRoadBase = 100;

}  // namespace

// Needs a side of at least 2, since the banned turn uses nodes in the second row and column.
GridNetwork GridNetwork::Write(std::uint16_t side, std::int32_t textFormat, const std::filesystem::path& definition) {
    GridNetwork grid;
    grid.side = side;
    netwriter::NetworkDescription network;
    network.metric = textFormat;  // one network in miles, the other in kilometres
    network.textFormat = textFormat;
    // Numbers start at 1 and run along the rows: with side 10, row 2 and column 3 give 24. They
    // must match the order of the AddNode calls below, and fit 16 bits for sides up to 255.
    const auto node = [side](std::uint16_t row, std::uint16_t column) {
        return static_cast<std::uint16_t>(row * side + column + 1);
    };
    for (std::uint16_t row = 0; row < side; ++row) {
        network.NameRoad(static_cast<std::uint16_t>(row + 1), "A" + std::to_string(row + 1));
        network.NameRoad(static_cast<std::uint16_t>(kColumnRoadBase + row + 1), "B" + std::to_string(row + 1));
    }
    for (std::uint16_t row = 0; row < side; ++row) {
        for (std::uint16_t column = 0; column < side; ++column) {
            network.AddNode(static_cast<std::uint8_t>((row % 4) << 4 | (column % 4)));
            // Stems and endings repeat after 8, so later rows and columns get a number: row 9,
            // column 2 is "Brookton 92", while row 1, column 2 is plain "Brookton".
            const std::string name =
                std::string(kStems[row % kStems.size()]) + kEndings[column % kEndings.size()] +
                (row >= kStems.size() || column >= kEndings.size() ? " " + std::to_string(row) + std::to_string(column)
                                                                   : "");
            grid.placeNames.push_back(name);
            network.AddPlace(name, row < side / 2 ? "North" : "South", node(row, column),
                             static_cast<std::uint16_t>(100 + 50 * column), static_cast<std::uint16_t>(100 + 50 * row));
        }
    }
    netwriter::TextDescription texts;
    texts.tokens = {{0, "Turn"}, {1, "Continue"}, {2, "left"}, {3, "right"}, {4, "onto"}};
    for (std::uint16_t row = 0; row < side; ++row) {
        for (std::uint16_t column = 0; column < side; ++column) {
            // Runs from 0 to 10, so costs differ between links yet stay positive. Row 1, column 2
            // gives 13 % 11 = 2: distance 42 and time 34 to the right, 48 and 37 downwards.
            const auto vary = static_cast<std::uint16_t>((row * 7 + column * 3) % 11);
            // Joining only to the right and downwards connects each neighbouring pair once; the
            // two-way call covers the way back.
            if (column + 1 < side) {
                network.AddTwoWay(node(row, column), node(row, column + 1), 40 + vary, 30 + 2 * vary,
                                  static_cast<std::uint16_t>(row + 1));
            }
            if (row + 1 < side) {
                network.AddTwoWay(node(row, column), node(row + 1, column), 50 - vary, 35 + vary,
                                  static_cast<std::uint16_t>(kColumnRoadBase + column + 1));
            }
        }
    }
    // Direction texts on every other link, in the text format's own codes.
    for (std::size_t link = 0; link < network.links.size(); link += 2) {
        const std::string& to = grid.placeNames[network.links[link].to - 1];
        netwriter::LinkText text;
        if (textFormat == 0) {
            text.raw =
                "\x82\x85\x01 \x85\x04 the road\n\x89\x0A"
                "to " +
                to;
        } else {
            // The literal is split before "A1" because a hex escape takes in every hex digit that
            // follows it.
            text.raw = "\x81T\x85\x01 towards " + to +
                       "\n\x81@\x89\x0A"
                       "A1        to " +
                       to;
        }
        text.selectorA = static_cast<std::uint8_t>(link % 9);
        texts.linkTexts[link] = text;
    }
    // A banned turn at the second node, so that routes meet one.
    network.bannedTurns.push_back({node(0, 1), node(0, 0), node(1, 1), 1, kColumnRoadBase + 2});
    netwriter::WriteNetwork(network, definition);
    netwriter::WriteTextFiles(network, texts, definition);
    return grid;
}

}  // namespace tarvo::test
