#pragma once

#include <cstdint>
#include <string>

#include "tarvo/network/output_file.h"

namespace tarvo {

class MileageChart;
class TreeBuild;

// The texts the chart output throws, each with the file name or extension
// concerned as its detail.
inline constexpr char kMsgCannotCreateBinaryChart[] = "Unable to create binary output file";
inline constexpr char kMsgUnrecognisedChartExtension[] = "Unrecognised output filename extension";
inline constexpr char kMsgNoRequireColumn[] = "No RequireColumn has been specified in the MileageChart object";
inline constexpr char kMsgCannotOpenChartData[] = "Failed to open binary chart data";
inline constexpr char kMsgCannotOpenCsvOutput[] = "Failed to open CSV output file";
inline constexpr char kMsgChartDataIncomplete[] = "Binary chart data is incomplete";
inline constexpr char kMsgCannotWriteCsvOutput[] = "Failed to write CSV output file";

/// The files of one mileage chart. The whole chart always goes into a binary
/// chart file first, named after the output with the extension ".BIN" (".bin"
/// when the output's extension is lower case); the output's extension then
/// decides what becomes of it:
///   - containing "BIN": the binary file is the result (true);
///   - containing "DIF": the binary file stays and nothing else is made (false);
///   - containing "CSV": one comma-separated table per letter of the chart's
///     RequireColumn ("D", "T", "C", any case, others ignored), one after
///     another in the output file, which is replaced; the binary file goes;
///   - anything else: refused.
/// The tests are made on the upper-cased extension, in that order.
///
/// Use: construct (creates the binary file), WriteBinary, then Deliver when
/// WriteBinary succeeded. Owns the binary file while it is open.
///
/// Every exception is RouteingEngine::xRouteingEngineStr with the text
/// constant named and the detail given, or RouteingEngine::xRouteingEngine.
class ChartOutput {
public:
    /// Creates (or empties) the binary file.
    /// @throws xRouteingEngineStr(kMsgCannotCreateBinaryChart, outputName)
    explicit ChartOutput(const std::string& outputName);
    ~ChartOutput();
    ChartOutput(const ChartOutput&) = delete;
    ChartOutput& operator=(const ChartOutput&) = delete;

    /// Writes the chart into the binary file with the tree and closes it.
    /// False when a row place cannot start a search or the file cannot be
    /// written; the binary file is then deleted.
    bool WriteBinary(TreeBuild& tree, const MileageChart& chart);

    /// Makes what the output's extension asks for from the binary file
    /// (see above). `networkInMiles` is 1 when the network measures in
    /// miles (its definition's metric is 0), else 0; with the chart's unit
    /// and rates it sets up the formatters.
    /// @throws xRouteingEngineStr(kMsgUnrecognisedChartExtension, the
    ///         upper-cased extension with its dot);
    ///         xRouteingEngine(kMsgNoRequireColumn) when RequireColumn is
    ///         empty, after setting it to "T" and deleting the output file;
    ///         xRouteingEngineStr(kMsgCannotOpenChartData, binary file name);
    ///         xRouteingEngineStr(kMsgCannotOpenCsvOutput, output name);
    ///         xRouteingEngineStr(kMsgChartDataIncomplete, binary file name)
    ///         when the binary file is shorter than its counts say;
    ///         xRouteingEngineStr(kMsgCannotWriteCsvOutput, output name) when
    ///         a table cannot be written out.
    /// After an exception the binary file stays behind.
    bool Deliver(MileageChart& chart, std::int32_t networkInMiles);

    const std::string& OutputName() const { return m_outputName; }
    const std::string& BinaryName() const { return m_binaryName; }

private:
    std::string m_outputName;
    /// The output's extension with its dot, upper-cased; empty for none.
    std::string m_extension;
    std::string m_binaryName;
    OutputFile m_binary;
};

}  // namespace tarvo
