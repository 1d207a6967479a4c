#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/arguments/tool_main.h"
#include "tools/codepage/windows1252.h"
#include "tools/netwriter/hierarchy_preparation.h"
#include "tools/tarvo-build/command_line.h"
#include "tools/tarvo-build/network_builder.h"
#include "tools/tarvo-build/network_switch.h"
#include "tools/tarvo-build/osm_reader.h"
#include "tools/tarvo-build/output_folder.h"
#include "tools/tarvo-build/progress_bar.h"

using namespace tarvo::build;

namespace {

/// Reads the extract, builds the network and writes it; false, with the
/// reason on standard error, when that fails.
bool Build(const CommandLine& line) {
    const auto started = std::chrono::steady_clock::now();
    ProgressBar progress(stderr, line.quiet);
    try {
        // Nothing is read before the network is known to have a place to go.
        CheckOutputFolder(line.definition);
        NetworkSwitch networkSwitch(line.definition, line.overwrite);
        BuildSettings settings = line.settings;
        if (!line.speeds.empty()) settings.speeds = SpeedTable::Read(line.speeds);
        BuildFigures f;
        {
            progress.Phase("Reading " + line.extract.filename().string());
            const OsmExtract extract = OsmReader::Read(line.extract, progress);
            const BuiltExtract built = NetworkBuilder(settings).Build(extract, progress);
            progress.Phase("Writing " + line.definition.string());
            // Written aside and switched in whole: the old network stays as it
            // was until the new one is complete.
            NetworkBuilder::Write(built, networkSwitch.StagedDefinition());
            f = built.figures;
        }
        // The extract and the network in memory are gone before the
        // hierarchy is prepared from the written files: they would otherwise
        // add up at the peak.
        if (!line.noHierarchy) {
            tarvo::netwriter::PrepareHierarchyFile(
                networkSwitch.StagedDefinition(),
                [&](const std::string& name) { progress.Phase("Preparing the hierarchy: " + name); },
                [&](double done) { progress.Advance(done); });
        }
        networkSwitch.Commit();
        progress.Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s: %zu nodes, %zu links, %zu banned turns, %zu roads, %zu places and %zu streets in %.1f s\n",
                    line.definition.string().c_str(), f.nodes, f.links, f.bannedTurns, f.roads, f.towns, f.streets,
                    seconds);
        if (f.transliterated.count != 0) {
            std::string examples;
            for (const std::string& example : f.transliterated.examples) {
                examples += (examples.empty() ? "" : ", ") + example;
            }
            std::printf("%zu names hold letters that Windows-1252 lacks and were written without them, such as %s\n",
                        f.transliterated.count, examples.c_str());
        }
        if (f.restrictionsSkipped != 0) {
            std::printf("%zu turn restrictions name roads or nodes that are not on the network\n",
                        f.restrictionsSkipped);
        }
    } catch (const std::exception& error) {
        progress.Stop();
        std::fprintf(stderr, "tarvo-build: %s\n", error.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    return tarvo::arguments::ToolMain<CommandLine>("tarvo-build", argc, argv, [](CommandLine& line) {
        // The region word goes into the gazetteer like the names: Windows-1252.
        line.settings.region = tarvo::codepage::ToWindows1252(line.settings.region);
        return Build(line);
    });
}
