/*
 * Prints a route as a fixed-width text table. PrintDirections works from finished route text and
 * PrintSteps from the steps of a query's answer; both send their headings and figures through
 * PrintRow, which alone sets the column widths, while plain header text is printed as it stands.
 * Text from the route records is converted from Windows-1252 before it is padded. Times reach
 * HoursAndMinutes in tenths of a minute, so PrintSteps divides its seconds by 6 first.
 */
#include "tools/tarvo/directions_printer.h"

#include <cmath>
#include <string>

#include "tarvo/engine/route_queries.h"
#include "tarvo/routetext/route_text_result.h"
#include "tools/codepage/windows1252.h"
#include "tools/lookup/display_text.h"

namespace tarvo::cli {

namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

void PrintRow(std::FILE* out, const std::string& accumulated, const std::string& distance,
              const std::string& accumulatedTime, const std::string& time, const std::string& road,
              const std::string& text) {
    // Padded by characters shown, not bytes: an accented road name keeps the
    // directions in line.
    const std::string row = PadLeft(accumulated, 7) + ' ' + PadLeft(distance, 7) + ' ' + PadLeft(accumulatedTime, 7) +
                            ' ' + PadLeft(time, 7) + "  " + PadRight(road, 9) + ' ' + text;
    std::fprintf(out, "%s\n", row.c_str());
}

/// The text of a line, with its directions text after it when it has one.
std::string LineText(const TextRecord& record) {
    std::string text = record.text;
    // The space goes in only between two texts, so directions that stand alone do not start with a
    // blank.
    if (!record.directions.empty()) text += (text.empty() ? "" : " ") + record.directions;
    return codepage::FromWindows1252(text);
}

}  // namespace

// Rounds to whole minutes before splitting off the hours, so the minutes part cannot show 60: 596
// tenths is 59.6 minutes, rounds to 60 and prints "1:00".
std::string HoursAndMinutes(float tenthsOfMinute) {
    const long minutes = std::lround(static_cast<double>(tenthsOfMinute) / 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", minutes / 60, minutes % 60);
    return text;
}

void PrintDirections(const RouteTextResult& result, std::FILE* out, const std::vector<std::string>& arrivals) {
    for (const HeaderRow& row : result.headerRows) {
        if (row.headingFlag != 0) {
            using codepage::FromWindows1252;
            PrintRow(out, FromWindows1252(row.distanceSoFarText), FromWindows1252(row.legDistanceText),
                     FromWindows1252(row.timeSoFarText), FromWindows1252(row.legTimeText), FromWindows1252(row.road),
                     FromWindows1252(row.directions));
        } else if (!row.text.empty()) {
            std::fprintf(out, "%s\n", codepage::FromWindows1252(row.text).c_str());
        }
    }
    // Index into arrivals, moved on by each line that starts with "Section time ".
    std::size_t section = 0;
    for (const DirectionLine& line : result.directionLines) {
        const std::string text = LineText(line);
        // rfind with position 0 tests only the start of the text. The arrival row is printed here,
        // ahead of the totals line itself, which is printed further down.
        if (text.rfind("Section time ", 0) == 0) {
            if (section < arrivals.size() && !arrivals[section].empty())
                PrintRow(out, "", "", "", "", "", "Arrive at " + codepage::FromWindows1252(arrivals[section]));
            // Counts the section even when no arrival was printed, so later names stay with their
            // own sections: with arrivals {"", "York"} the first totals line gets no arrival row
            // and the second gets "Arrive at York".
            ++section;
        }
        // A line without a leg keeps its four figure columns blank instead of showing zeros, and
        // is dropped when it has neither text nor road.
        if (line.legFlag == 0 && line.legDistance == 0.0f && line.legTime == 0.0f) {
            if (!text.empty() || !line.road.empty())
                PrintRow(out, "", "", "", "", codepage::FromWindows1252(line.road), text);
            continue;
        }
        PrintRow(out, Number(line.distanceSoFar), Number(line.legDistance), HoursAndMinutes(line.timeSoFar),
                 HoursAndMinutes(line.legTime), codepage::FromWindows1252(line.road), text);
    }
}

void PrintSteps(const RouteAnswer& answer, std::FILE* out, double unitMetres) {
    using codepage::FromWindows1252;
    for (const HeaderRow& row : answer.directions.headerRows) {
        if (row.headingFlag != 0) {
            PrintRow(out, FromWindows1252(row.distanceSoFarText), FromWindows1252(row.legDistanceText),
                     FromWindows1252(row.timeSoFarText), FromWindows1252(row.legTimeText), FromWindows1252(row.road),
                     FromWindows1252(row.directions));
        } else if (!row.text.empty()) {
            // A point's label ends in the separator of a region it has not.
            std::string text = FromWindows1252(row.text);
            while (!text.empty() && (text.back() == ' ' || text.back() == ',')) text.pop_back();
            std::fprintf(out, "%s\n", text.c_str());
        }
    }
    // Neither sum is reset between legs, so the running columns and "Total time" cover the whole
    // route up to that row.
    double metres = 0.0, seconds = 0.0;  // so far
    for (const RouteLeg& leg : answer.legs) {
        double legSeconds = 0.0;
        for (const RouteStep& step : leg.steps) {
            const std::string road = FromWindows1252(step.road), text = FromWindows1252(step.instruction);
            if (step.distanceMetres == 0.0 && step.durationSeconds == 0.0) {
                PrintRow(out, "", "", "", "", road, text);
                continue;
            }
            metres += step.distanceMetres;
            seconds += step.durationSeconds;
            legSeconds += step.durationSeconds;
            // Sums stay in metres and seconds and are rounded only for print. With 1000 metres to
            // the unit, two steps of 1240 metres show 1.2 each but 2.5 so far, as 2480 metres is
            // 2.48. A duration of 3900 seconds becomes 650 tenths, shown as "1:05".
            PrintRow(out, Number(static_cast<float>(metres / unitMetres)),
                     Number(static_cast<float>(step.distanceMetres / unitMetres)),
                     HoursAndMinutes(static_cast<float>(seconds / 6.0)),
                     HoursAndMinutes(static_cast<float>(step.durationSeconds / 6.0)), road, text);
        }
        PrintRow(out, "", "", "", "", "",
                 "Section time " + HoursAndMinutes(static_cast<float>(leg.durationSeconds / 6.0)) + ", Total time " +
                     HoursAndMinutes(static_cast<float>(seconds / 6.0)));
    }
}

}  // namespace tarvo::cli
