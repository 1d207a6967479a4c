#include <cstdio>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/routing/mileage_chart.h"
#include "tools/tarvo/commands.h"
#include "tools/tarvo/engine_session.h"

namespace tarvo::cli {

// tarvo chart NETWORK OUTPUT PLACE... [--columns LETTERS]: a square chart
// between the places, as OUTPUT.csv tables (distance, time, cost by the
// letters D, T and C) or an OUTPUT.bin binary chart.
int RunChart(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::string columns = "DT";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--columns" && i + 1 < args.size()) {
            columns = args[++i];
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.size() < 4) return 2;
    EngineSession session(words[0]);
    if (!session.Ok()) return 1;
    MileageChart chart;
    chart.useMiles = 0;
    chart.RequireColumn = columns;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const Place* place = session.FindPlace(words[i]);
        if (place == nullptr) return 1;
        chart.rows.push_back(*place);
    }
    try {
        if (!session.Engine().MakeMileageChart(chart, words[1])) {
            std::fprintf(stderr, "tarvo: the chart could not be made\n");
            return 1;
        }
    } catch (const RouteingEngine::xRouteingEngineStr& e) {
        std::fprintf(stderr, "tarvo: %s %s\n", e.what(), e.Detail().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo: %s\n", e.what());
        return 1;
    }
    std::printf("Chart of %zu places written to %s.\n", chart.rows.size(), words[1].c_str());
    return 0;
}

}  // namespace tarvo::cli
