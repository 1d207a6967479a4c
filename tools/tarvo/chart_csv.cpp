/*
 * Gives the engine's chart tables titles and re-encodes them as UTF-8. The whole input is read and
 * converted in memory before the output is opened, so a failed read leaves an existing output
 * untouched. Titles are used up in the order the tables appear; tables beyond the last title keep
 * their empty corner.
 */
#include "tools/tarvo/chart_csv.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/codepage/windows1252.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

std::string ChartTableTitle(char letter) {
    // The cast keeps toupper defined for negative chars; a letter other than D or T gives the cost
    // title.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'D':
            return "Distance (km)";
        case 'T':
            return "Time (h:mm)";
        default:
            return "Cost";
    }
}

void WriteUtf8Chart(const std::string& engineCsv, const std::string& output, const std::vector<std::string>& titles) {
    std::ifstream in(engineCsv, std::ios::binary);
    if (!in) throw CommandError("cannot read the chart the engine wrote, " + engineCsv + ": " + std::strerror(errno));
    std::ostringstream converted;
    std::size_t table = 0;
    std::string line;
    while (std::getline(in, line)) {
        // A table starts with its column names after an empty corner cell;
        // its rows start with a quoted place name.
        if (line.starts_with(',') && table < titles.size()) line = '"' + titles[table++] + '"' + line;
        // Titles are already in the line here, so they too are read as Windows-1252.
        converted << codepage::FromWindows1252(line) << '\n';
    }
    if (in.bad())
        throw CommandError("cannot read the chart the engine wrote, " + engineCsv + ": " + std::strerror(errno));

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) throw CommandError("cannot write the CSV file " + output + ": " + std::strerror(errno));
    out << converted.str();
    // Closing flushes the buffer, so a full disk may show only now; errno is saved below because
    // the removal can change it.
    out.close();
    if (out.fail()) {
        const int reason = errno;
        std::remove(output.c_str());
        throw CommandError("cannot write the CSV file " + output + ": " + std::strerror(reason));
    }
}

}  // namespace tarvo::cli
