// tarvo: a command-line host over the route engine library.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/tarvo/commands.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  tarvo info NETWORK\n"
                 "  tarvo places NETWORK NAME [COUNT]\n"
                 "  tarvo route NETWORK FROM TO [VIA...] [--shortest] [--avoid ROAD]...\n"
                 "              [--optimise] [--geojson FILE] [--svg FILE]\n"
                 "  tarvo optimise NETWORK FROM TO VIA VIA... [--geojson FILE] [--svg FILE]\n"
                 "  tarvo isochrone NETWORK PLACE LIMIT [--distance] [--geojson FILE] [--svg FILE]\n"
                 "  tarvo chart NETWORK OUTPUT.csv|OUTPUT.bin PLACE... [--columns DTC]\n"
                 "Places are found by the start of their name; NETWORK names a definition file;\n"
                 "LIMIT is in minutes, or in the network's distance unit with --distance.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return Usage();
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "info") return tarvo::cli::RunInfo(rest);
    if (command == "places") return tarvo::cli::RunPlaces(rest);
    if (command == "route") return tarvo::cli::RunRoute(rest);
    if (command == "isochrone") return tarvo::cli::RunIsochrone(rest);
    if (command == "chart") return tarvo::cli::RunChart(rest);
    if (command == "optimise") return tarvo::cli::RunOptimise(rest);
    return Usage();
}
