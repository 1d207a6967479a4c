// The map page with a tile server written into its script: the text given
// on the command line arrives as the page's data and can never end the
// script element it stands in.
#include "tools/serve/map_page.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvo::cli {
namespace {

constexpr char kMark[] = "tiles: /*tiles*/null";

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

/// The JSON value the page's script gives its tile server.
nlohmann::json TilesOf(const std::string& page) {
    const std::size_t start = page.find("tiles: ") + 7;
    const std::size_t end = page.find(",\n", start);
    return nlohmann::json::parse(page.substr(start, end - start));
}

TEST(MapPageTest, WithoutATileServerThePageDrawsTheNetwork) {
    // The script's own null, unchanged.
    EXPECT_EQ(Count(MapPage({}), kMark), 1u);
    EXPECT_EQ(Count(MapPage({"", "an attribution without tiles"}), kMark), 1u);
}

TEST(MapPageTest, TheTileServerArrivesAsDataWhateverItsText) {
    const std::string plainScripts = std::to_string(Count(MapPage({}), "</script>"));
    const struct {
        const char* what;
        TileServer tiles;
        std::string attribution;  ///< as the page reads it
    } cases[] = {
        {"an address and a link",
         {"https://tiles.example/{z}/{x}/{y}.png", "<a href=\"https://tiles.example\">Ours</a>"},
         "<a href=\"https://tiles.example\">Ours</a>"},
        {"an address without attribution", {"http://127.0.0.1:8080/{z}/{x}/{y}.png", ""}, ""},
        {"a script's end in the attribution",
         {"https://t.example/{z}/{x}/{y}", "</script><script>alert(1)</script>"},
         "</script><script>alert(1)</script>"},
        {"quotes and backslashes", {"https://t.example/{z}/{x}/{y}?k=\"'\\", "a \\\" b"}, "a \\\" b"},
        {"bytes that are not UTF-8 replaced", {"https://t.example/{z}/{x}/{y}", "caf\xE9"}, "caf\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = MapPage(c.tiles);
        EXPECT_EQ(std::to_string(Count(page, "</script>")), plainScripts);
        const nlohmann::json tiles = TilesOf(page);
        EXPECT_EQ(tiles["url"], c.tiles.url);
        EXPECT_EQ(tiles["attribution"], c.attribution);
    }
}

}  // namespace
}  // namespace tarvo::cli
