/*
 * Writes a square chart between stops, in one of two ways chosen by Run. When the stops are all
 * places, the engine makes the chart itself, as a binary file or as CSV tables. When a stop is a
 * point, RunWithPoints asks for a table of routes and lays it out in the engine's CSV form. Both
 * CSV ways put a hidden working file beside the output and pass it through Deliver, which settles
 * the encoding and titles. The output is committed last, before the optional JSON table is
 * written.
 */
#include "tools/tarvo/chart_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <CLI/CLI.hpp>

#include "tarvo/engine/route_queries.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/platform/process_id.h"
#include "tarvo/routing/mileage_chart.h"
#include "tools/json/table_json.h"
#include "tools/lookup/coordinates.h"
#include "tools/lookup/engine_session.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"
#include "tools/lookup/place_finder.h"
#include "tools/output/replaced_file.h"
#include "tools/tarvo/argument_checks.h"
#include "tools/tarvo/chart_csv.h"
#include "tools/tarvo/chart_tables.h"
#include "tools/tarvo/point_checks.h"
#include "tools/tarvo/query_errors.h"

namespace tarvo::cli {

namespace {

constexpr char kUtf8[] = "utf-8";
constexpr char kWindows1252[] = "windows-1252";

// ChartOutputName has let only .csv and .bin through, so the first letter of the extension
// decides. Setting bit 0x20 lower-cases it: 'C' (0x43) becomes 'c' (0x63). The length test comes
// first and guards the index.
bool IsCsv(const std::string& output) {
    const std::string extension = std::filesystem::path(output).extension().string();
    return extension.size() == 4 && (extension[1] | 0x20) == 'c';
}

/// A stop given as LON,LAT rather than by a place's name.
bool IsPoint(const std::string& stop) {
    // A LookupError counts as "not a point" here, which lets this serve as a plain predicate for
    // any_of and none_of.
    try {
        return ParseLonLat(stop).has_value();
    } catch (const LookupError&) {
        return false;
    }
}

/// The engine's output and working file for a CSV chart: hidden, beside the
/// output, named after this process.
class EngineFiles {
public:
    // For the output "out/c.csv" in process 42 the files are "out/.tarvo-chart-42.csv" and
    // "out/.tarvo-chart-42.bin". Two objects alive at once in one process for the same folder
    // would share these names.
    explicit EngineFiles(const std::string& output) {
        const std::filesystem::path folder = std::filesystem::path(output).parent_path();
        const std::string stem = ".tarvo-chart-" + std::to_string(CurrentProcessId());
        m_csv = (folder / (stem + ".csv")).string();
        m_binary = (folder / (stem + ".bin")).string();
    }
    // Runs on exceptions too, so a failed chart leaves no working files behind. The results of
    // std::remove are ignored, since either file may never have been made.
    ~EngineFiles() {
        std::remove(m_csv.c_str());
        std::remove(m_binary.c_str());
    }
    // A copy would delete the files while the first object still needs them.
    EngineFiles(const EngineFiles&) = delete;
    EngineFiles& operator=(const EngineFiles&) = delete;

    const std::string& Csv() const { return m_csv; }

private:
    std::string m_csv;
    std::string m_binary;
};

}  // namespace

void ChartCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
    app.add_option("OUTPUT", m_output, "The chart: NAME.csv for tables of text, NAME.bin for the binary chart file")
        ->required()
        ->check(ChartOutputName());
    app.add_option("PLACE", m_places,
                   "The places of the chart's rows and columns: the start of each name, or a point LON,LAT")
        ->required()
        ->expected(2, CLI::detail::expected_max_vector_size)
        ->type_name("PLACE|LON,LAT")
        ->check(PlaceOrPoint());
    app.add_option("--columns", m_columns, "The CSV tables, one letter each: D distance (km), T time (h:mm), C cost")
        ->type_name("LETTERS")
        ->capture_default_str()
        ->check(ChartColumns());
    app.add_option("--encoding", m_encoding,
                   "Characters of the CSV file: utf-8, or windows-1252 for the engine's file as it is")
        ->capture_default_str()
        ->check(CLI::IsMember({kUtf8, kWindows1252}, CLI::ignore_case));
    m_json.AddOptions(app);
    // The engine's chart runs between places of the gazetteer; a chart with a
    // point is worked out from the table of routes, which has no costs and
    // no binary file.
    app.callback([this] {
        // The callback runs once parsing has filled the fields. The rule ties the places to the
        // output name and the columns, which a check on a single option cannot see.
        if (std::none_of(m_places.begin(), m_places.end(), IsPoint)) return;
        if (!IsCsv(m_output)) {
            throw CLI::ValidationError("OUTPUT",
                                       "a binary chart file takes places only, not a point LON,LAT; "
                                       "write NAME.csv");
        }
        if (m_columns.find_first_of("Cc") != std::string::npos) {
            throw CLI::ValidationError("--columns", "a chart with a point LON,LAT has no costs (C)");
        }
    });
}

bool ChartCommand::Run() {
    const bool csv = IsCsv(m_output);
    const std::string kind = csv ? "CSV file" : "binary chart file";
    // Both outputs are checked before the network is opened, so a path that cannot be written is
    // reported without waiting for the calculation.
    output::ReplacedFile::CheckWritable(m_output, kind);
    m_json.CheckWritable();
    const EngineSession session(m_network);
    if (std::any_of(m_places.begin(), m_places.end(), IsPoint)) return RunWithPoints(session);
    const PlaceFinder finder(session);
    MileageChart chart;
    // The chart is in kilometres, as the help and the table titles say.
    chart.useMiles = 0;
    chart.RequireColumn = m_columns;
    for (const std::string& name : m_places) chart.rows.push_back(finder.Find(name));

    output::ReplacedFile file(m_output, kind);
    try {
        // The CSV text passes through a working file for its encoding and titles, while the engine
        // writes the binary chart straight to the path that `file` provides.
        if (csv) {
            WriteCsv(session.Engine(), chart, file.Stream());
        } else if (!session.Engine().MakeMileageChart(chart, file.Path())) {
            throw CommandError("the chart could not be made: one of the places cannot start a search");
        }
    } catch (const RouteingEngine::xRouteingEngine& e) {
        throw CommandError("the chart could not be made: " + InPlainWords(e));
    }
    std::error_code error;
    // On failure file_size returns the largest value rather than 0, so `error` has to be tested as
    // well, and after the call that sets it. Output written in place is left out of this test.
    if (!csv && !file.InPlace() && (std::filesystem::file_size(file.Path(), error) == 0 || error))
        throw CommandError("the chart was not written to " + m_output);
    // Commit follows the last throw about the chart, so a chart that failed is not committed.
    file.Commit();
    if (m_json.Wanted()) {
        // The JSON holds a table asked for separately, with the chart's rows as both origins and
        // destinations. By now the chart is committed, so a failure here does not undo it.
        std::vector<QueryStop> stops;
        for (const Place& place : chart.rows) stops.push_back(QueryStop::AtPlace(place));
        m_json.WriteText(json::TableJson(
            Answered([&] { return RouteQueries(session.Engine()).Table(stops, stops, QueryOptions{}); })));
        // With the JSON on standard output the summary is left out, as it would spoil the JSON for
        // a program reading it.
        if (m_json.OnStandardOutput()) return true;
    }
    std::printf("Chart of %zu places written to %s.\n", chart.rows.size(), m_output.c_str());
    return true;
}

// `stops` and `labels` grow together, so index i means the same stop in both. ChartTables relies
// on this when it pairs the labels with the table's rows and columns.
bool ChartCommand::RunWithPoints(const EngineSession& session) const {
    const PlaceFinder finder(session);
    std::vector<QueryStop> stops;
    std::vector<std::string> labels;
    for (const std::string& stop : m_places) {
        if (const std::optional<LatLon> point = ParseLonLat(stop)) {
            stops.push_back(QueryStop::At(*point));
            labels.push_back(LonLatText(*point));
        } else {
            const Place place = finder.Find(stop);
            stops.push_back(QueryStop::AtPlace(place));
            labels.push_back(place.name + ", " + place.region);
        }
    }
    // This one answer feeds both the chart and the JSON, so their figures agree.
    const TableAnswer table =
        Answered([&] { return RouteQueries(session.Engine()).Table(stops, stops, QueryOptions{}); });
    const EngineFiles files(m_output);
    {
        // Binary mode keeps the line ends as ChartTables wrote them on all platforms.
        std::ofstream out(files.Csv(), std::ios::binary | std::ios::trunc);
        out << ChartTables(table, labels, m_columns);
        // Closing by hand flushes the last bytes while a failure, such as a full disk, can still
        // be seen by fail(); the destructor would swallow it.
        out.close();
        if (out.fail()) throw CommandError("cannot write the chart's working file " + files.Csv());
    }
    output::ReplacedFile file(m_output, "CSV file");
    Deliver(files.Csv(), file.Stream());
    file.Commit();
    if (m_json.Wanted()) {
        m_json.WriteText(json::TableJson(table));
        if (m_json.OnStandardOutput()) return true;
    }
    std::printf("Chart of %zu places written to %s.\n", stops.size(), m_output.c_str());
    return true;
}

// `files` lives until Deliver has copied the text to `out`, and its destructor then removes the
// working files.
void ChartCommand::WriteCsv(RouteingEngine& engine, MileageChart& chart, std::ostream& out) const {
    const EngineFiles files(m_output);
    if (!engine.MakeMileageChart(chart, files.Csv()))
        throw CommandError("the chart could not be made: one of the places cannot start a search");
    Deliver(files.Csv(), out);
}

// In windows-1252 the bytes are copied unchanged and the corner cells stay empty; only the UTF-8
// form gets titles.
void ChartCommand::Deliver(const std::string& engineCsv, std::ostream& out) const {
    if (CLI::detail::to_lower(m_encoding) == kWindows1252) {
        CopyEngineChart(engineCsv, out);
        return;
    }
    std::vector<std::string> titles;
    // WriteUtf8Chart gives the n-th title to the n-th table, so the tables in the file must come
    // in the order of m_columns: "DT" yields "Distance (km)", then "Time (h:mm)".
    for (const char letter : m_columns) titles.push_back(ChartTableTitle(letter));
    WriteUtf8Chart(engineCsv, out, titles);
}

}  // namespace tarvo::cli
