#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/codepage/windows1252.h"
#include "tools/tarvo-build/command_line.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/osm_reader.h"
#include "tools/tarvo-build/progress_bar.h"

using namespace tarvo::build;

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const CommandLine::xUsage& error) {
        std::fprintf(stderr, "tarvo-build: %s\n%s", error.what(), CommandLine::Usage());
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }
    // The region word goes into the gazetteer like the names: Windows-1252.
    line.settings.region = tarvo::codepage::ToWindows1252(line.settings.region);
    const auto started = std::chrono::steady_clock::now();
    try {
        ProgressBar progress(stderr, line.quiet);
        progress.Phase("Reading " + line.extract.filename().string());
        const OsmExtract extract = OsmReader::Read(line.extract, progress);
        const BuiltExtract built = NetworkBuilder(line.settings).Build(extract, progress);
        progress.Phase("Writing " + line.definition.string());
        NetworkBuilder::Write(built, line.definition);
        progress.Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const BuildFigures& f = built.figures;
        std::printf("%s: %zu nodes, %zu links, %zu banned turns, %zu roads, %zu places and %zu streets in %.1f s\n",
                    line.definition.string().c_str(), f.nodes, f.links, f.bannedTurns, f.roads, f.towns, f.streets,
                    seconds);
        if (f.restrictionsSkipped != 0) {
            std::printf("%zu turn restrictions name roads or nodes that are not on the network\n",
                        f.restrictionsSkipped);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\ntarvo-build: %s\n", error.what());
        return 1;
    }
    return 0;
}
