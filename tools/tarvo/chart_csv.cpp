#include "tools/tarvo/chart_csv.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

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

namespace {

std::ifstream EngineChart(const std::string& engineCsv) {
    std::ifstream in(engineCsv, std::ios::binary);
    if (!in) throw CommandError("cannot read the chart the engine wrote, " + engineCsv + ": " + std::strerror(errno));
    return in;
}

}  // namespace

void WriteUtf8Chart(const std::string& engineCsv, std::ostream& out, const std::vector<std::string>& titles) {
    std::ifstream in = EngineChart(engineCsv);
    std::size_t table = 0;
    std::string line;
    while (std::getline(in, line)) {
        // A table starts with its column names after an empty corner cell;
        // its rows start with a quoted place name.
        if (line.starts_with(',') && table < titles.size()) line = '"' + titles[table++] + '"' + line;
        out << codepage::FromWindows1252(line) << '\n';
    }
    if (in.bad())
        throw CommandError("cannot read the chart the engine wrote, " + engineCsv + ": " + std::strerror(errno));
}

void CopyEngineChart(const std::string& engineCsv, std::ostream& out) {
    std::ifstream in = EngineChart(engineCsv);
    // An empty chart file copies nothing, which is not a failure.
    if (in.peek() != std::char_traits<char>::eof()) out << in.rdbuf();
    if (in.bad())
        throw CommandError("cannot read the chart the engine wrote, " + engineCsv + ": " + std::strerror(errno));
}

}  // namespace tarvo::cli
