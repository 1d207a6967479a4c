#pragma once

#include <ostream>

namespace tarvo {

class BinaryFile;
class CellFormatter;

/// Turns a binary chart file into one comma-separated table, each cell
/// formatted by the formatter it was given (distance, time or cost).
///
/// The table: a header line holding, for each column, a comma and the
/// column's label in double quotes; then one line per row: the row's label in
/// double quotes and a comma, then each cell after a separator (a space
/// before the first, a comma before the others). A double quote inside a
/// label is doubled. Lines end with "\n".
class ChartPrinter {
public:
    /// The formatter must outlive the printer.
    explicit ChartPrinter(const CellFormatter& formatter) : m_formatter(formatter) {}
    virtual ~ChartPrinter() = default;
    ChartPrinter(const ChartPrinter&) = delete;
    ChartPrinter& operator=(const ChartPrinter&) = delete;

    /// Reads the chart from the start of the binary file and writes the
    /// table. False when the file is shorter than its row and column counts
    /// say; the lines before the shortfall have been written by then.
    virtual bool Print(BinaryFile& binary, std::ostream& out) const;

private:
    const CellFormatter& m_formatter;
};

}  // namespace tarvo
