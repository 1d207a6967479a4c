#include "tools/json/table_json.h"

#include "tools/json/geojson_shapes.h"

namespace tarvo::json {

namespace {

nlohmann::json Matrix(const std::vector<std::vector<std::optional<double>>>& rows) {
    nlohmann::json matrix = nlohmann::json::array();
    for (const std::vector<std::optional<double>>& row : rows) {
        nlohmann::json cells = nlohmann::json::array();
        for (const std::optional<double>& cell : row) cells.push_back(cell ? nlohmann::json(Tenths(*cell)) : nullptr);
        matrix.push_back(std::move(cells));
    }
    return matrix;
}

}  // namespace

nlohmann::json TableJson(const TableAnswer& table) {
    return {{"sources", Positions(table.sources)},
            {"destinations", Positions(table.destinations)},
            {"durations", Matrix(table.durationsSeconds)},
            {"distances", Matrix(table.distancesMetres)}};
}

}  // namespace tarvo::json
