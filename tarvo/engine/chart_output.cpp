/*
 * Makes the files of one mileage chart in two stages: the whole chart goes into a binary file
 * beside the output, and for a CSV output that file is then read back once for each requested
 * table and printed as text. The constructor derives the binary name and opens the file,
 * WriteBinary fills and closes it, and Deliver opens it again by name, so the three must run in
 * that order. The binary file is all that passes between the stages, and it is removed after a
 * failed write or a completed CSV run.
 */
#include "tarvo/engine/chart_output.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/network/binary_file.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/chart_printer.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

using xRouteingEngine = RouteingEngine::xRouteingEngine;
using xRouteingEngineStr = RouteingEngine::xRouteingEngineStr;

std::string UpperCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool HasUpperCase(const std::string& text) {
    for (const char c : text) {
        if (std::isupper(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

/// The formatter for one table letter (upper case), or null for a letter
/// that names no table.
std::unique_ptr<CellFormatter> FormatterFor(char letter, const MileageChart& chart, std::int32_t networkInMiles) {
    switch (letter) {
        case 'D':
            return std::make_unique<DistanceFormatter>(networkInMiles, chart.useMiles);
        case 'T':
            return std::make_unique<TimeFormatter>();
        case 'C':
            return std::make_unique<CostFormatter>(networkInMiles, chart.useMiles, chart.fixedCost,
                                                   chart.costPerDistance, chart.costPerHour);
        default:
            return nullptr;
    }
}

}  // namespace

ChartOutput::ChartOutput(const std::string& outputName) : m_outputName(outputName) {
    // The extension is what follows the last dot of the file name (not of a
    // directory). The binary file takes its place, in the extension's case.
    const std::size_t nameStart = outputName.rfind('/') == std::string::npos ? 0 : outputName.rfind('/') + 1;
    // A dot before nameStart belongs to a directory. "out.d/chart" has its dot at 3 and its name
    // at 6, so the whole text is the stem; "run/May.csv" splits into "run/May" and ".csv".
    const std::size_t dot = outputName.rfind('.');
    const std::size_t stemEnd = dot != std::string::npos && dot >= nameStart ? dot : outputName.size();
    const std::string extension = outputName.substr(stemEnd);
    // An empty extension, or one with a single capital such as ".Csv", counts as upper case and
    // gives ".BIN".
    const bool lowerCase = !extension.empty() && !HasUpperCase(extension);
    m_extension = UpperCased(extension);
    m_binaryName.assign(outputName, 0, stemEnd);
    m_binaryName.append(lowerCase ? ".bin" : ".BIN");

    m_binary = OutputFile(m_binaryName);
    if (!m_binary.IsOpen()) throw xRouteingEngineStr(kMsgCannotCreateBinaryChart, outputName);
}

ChartOutput::~ChartOutput() = default;

bool ChartOutput::WriteBinary(TreeBuild& tree, const MileageChart& chart) {
    const bool opened = m_binary.IsOpen();
    bool written = opened && tree.WriteChart(chart, m_binary);
    // A chart that did not reach the disk whole is no chart.
    if (opened && !m_binary.Close()) written = false;
    // Comes after Close, because Windows does not normally delete a file that is still open.
    if (!written) std::remove(m_binaryName.c_str());
    return written;
}

bool ChartOutput::Deliver(MileageChart& chart, std::int32_t networkInMiles) {
    if (Contains(m_extension, "BIN")) return true;
    if (Contains(m_extension, "DIF")) return false;
    if (!Contains(m_extension, "CSV")) throw xRouteingEngineStr(kMsgUnrecognisedChartExtension, m_extension);

    // The tables below are appended, so an older output has to go first or its tables would stay
    // in front of the new ones.
    std::remove(m_outputName.c_str());
    if (chart.RequireColumn.empty()) {
        // This changes the caller's chart before the throw, so a second Deliver with the same
        // chart would print the time table.
        chart.RequireColumn = "T";
        throw xRouteingEngine(kMsgNoRequireColumn);
    }
    for (const char letter : chart.RequireColumn) {
        const auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        const std::unique_ptr<CellFormatter> formatter = FormatterFor(upper, chart, networkInMiles);
        // Separators are passed over like other unknown letters: "D,T" prints the same two tables
        // as "DT". A repeated letter prints its table again.
        if (!formatter) continue;
        const ChartPrinter printer(*formatter);
        // Opened anew for each letter, so that each table is read from the start of the chart.
        BinaryFile binary(m_binaryName);
        if (!binary.IsOpen()) throw xRouteingEngineStr(kMsgCannotOpenChartData, m_binaryName);
        // Binary, so that the table has the same bytes on every system.
        std::ofstream out(m_outputName, std::ios::out | std::ios::app | std::ios::binary);
        if (!out.is_open()) throw xRouteingEngineStr(kMsgCannotOpenCsvOutput, m_outputName);
        if (!printer.Print(binary, out)) throw xRouteingEngineStr(kMsgChartDataIncomplete, m_binaryName);
        out.close();
        // Closing flushes what is still buffered, so a full disk may show only in this test.
        if (out.fail()) throw xRouteingEngineStr(kMsgCannotWriteCsvOutput, m_outputName);
    }
    std::remove(m_binaryName.c_str());
    return true;
}

}  // namespace tarvo
