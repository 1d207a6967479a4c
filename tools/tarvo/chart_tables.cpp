/*
 * Lays out a table of distances and durations as CSV text in the engine's form. ChartTables goes
 * through the column letters and appends one square table for each, using the labels for both rows
 * and columns. The helpers quote the labels and format the figures.
 */
#include "tools/tarvo/chart_tables.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace tarvo::cli {

namespace {

std::string Quoted(const std::string& label) {
    std::string text = "\"";
    for (const char c : label) {
        // A quote inside a label is doubled, as CSV requires: a"b becomes "a""b".
        if (c == '"') text += '"';
        text += c;
    }
    return text + '"';
}

std::string Kilometres(double metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", metres / 1000.0);
    return text;
}

/// Whole minutes, half a minute and more rounded up, as the engine's chart
/// times are.
std::string HoursAndMinutes(double seconds) {
    // 3570 seconds are 59.5 minutes, which round to 60 and print as 1:00. Rounding before the
    // split keeps the minutes below 60.
    const auto minutes = static_cast<unsigned long long>(std::floor(seconds / 60.0 + 0.5));
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu", minutes / 60, minutes % 60);
    return text;
}

}  // namespace

std::string ChartTables(const TableAnswer& table, const std::vector<std::string>& labels, const std::string& columns) {
    std::string text;
    for (const char column : columns) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(column)));
        if (letter != 'D' && letter != 'T') {
            throw std::invalid_argument(std::string("a chart with points has no table ") + column);
        }
        const auto& cells = letter == 'D' ? table.distancesMetres : table.durationsSeconds;
        for (const std::string& label : labels) text += "," + Quoted(label);
        text += '\n';
        for (std::size_t r = 0; r < labels.size(); ++r) {
            text += Quoted(labels[r]) + ',';
            for (std::size_t c = 0; c < labels.size(); ++c) {
                text += c == 0 ? ' ' : ',';
                // at() throws when the table is smaller than the list of labels. An unreachable
                // stop adds no text, but its separator is already written, so later cells keep
                // their columns.
                const std::optional<double>& cell = cells.at(r).at(c);
                if (cell) text += letter == 'D' ? Kilometres(*cell) : HoursAndMinutes(*cell);
            }
            text += '\n';
        }
    }
    return text;
}

}  // namespace tarvo::cli
