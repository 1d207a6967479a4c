#pragma once

#include <ostream>
#include <vector>

#include "tools/tarvo/command.h"
#include "tools/tarvo/json_output.h"

namespace tarvo {
class MileageChart;
class RouteingEngine;
}  // namespace tarvo

namespace tarvo::cli {

class EngineSession;

/// tarvo chart NETWORK OUTPUT PLACE...: a square chart between the places
/// (or points LON,LAT),
/// as OUTPUT.csv tables (distance, time, cost by the letters D, T and C) or
/// as an OUTPUT.bin binary chart file; the table of durations and distances
/// as JSON on request.
class ChartCommand : public Command {
public:
    std::string Name() const override { return "chart"; }
    std::string Synopsis() const override {
        return "Write a mileage chart between places as CSV tables or a binary file";
    }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    /// Lets the engine write its tables to a hidden file beside the output
    /// (so that a file named like its working file is never overwritten),
    /// then writes the output's text from them to out.
    void WriteCsv(RouteingEngine& engine, MileageChart& chart, std::ostream& out) const;
    /// A chart with a point LON,LAT among its stops: the tables worked out
    /// from the durations and distances of the routes between the stops.
    bool RunWithPoints(const EngineSession& session) const;
    /// Writes the output's text to out from the tables in `engineCsv` (the
    /// engine's layout and code page): UTF-8 with titles, or as it is.
    void Deliver(const std::string& engineCsv, std::ostream& out) const;

    std::string m_network;
    std::string m_output;
    std::vector<std::string> m_places;
    std::string m_columns = "DT";
    std::string m_encoding = "utf-8";
    JsonOutput m_json;
};

}  // namespace tarvo::cli
