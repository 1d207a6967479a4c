/*
 * Prints a table answer as one JSON object, sending both matrices through the same cell writer and
 * both point lists through WritePositions.
 */
#include "tools/json/table_json.h"

#include "tools/json/geojson_text.h"
#include "tools/json/json_text.h"

namespace tarvo::json {

namespace {

// The room a cell of the matrices takes, and the answer beside them.
constexpr std::size_t kCellSize = 12;
constexpr std::size_t kFrameSize = 80;

using Matrix = std::vector<std::vector<std::optional<double>>>;

void WriteMatrix(JsonText& text, const Matrix& rows) {
    text.BeginArray();
    for (const std::vector<std::optional<double>>& row : rows) {
        text.BeginArray();
        for (const std::optional<double>& cell : row) {
            if (cell) {
                text.Tenths(*cell);
            } else {
                // Null keeps the later cells in their columns: 1.5, none, 2.0 becomes
                // [1.5,null,2.0].
                text.Null();
            }
        }
        text.EndArray();
    }
    text.EndArray();
}

}  // namespace

std::string TableJson(const TableAnswer& table) {
    // Cells count twice, for distances and for durations: 3 sources and 4 destinations take 2 * 12
    // * 12 = 288 bytes beside the frame and the 7 positions.
    JsonText text(kFrameSize + kPositionSize * (table.sources.size() + table.destinations.size()) +
                  2 * kCellSize * table.sources.size() * table.destinations.size());
    text.BeginObject().Key("destinations");
    WritePositions(text, table.destinations);
    text.Key("distances");
    WriteMatrix(text, table.distancesMetres);
    text.Key("durations");
    WriteMatrix(text, table.durationsSeconds);
    text.Key("sources");
    WritePositions(text, table.sources);
    text.EndObject();
    return text.Take();
}

}  // namespace tarvo::json
