#include <cstdio>
#include <cstdlib>

#include "tarvo/api/tarvo.h"
#include "tarvo/gazetteer/place.h"
#include "tools/codepage/windows1252.h"
#include "tools/tarvo/commands.h"
#include "tools/tarvo/engine_session.h"

namespace tarvo::cli {

int RunPlaces(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) return 2;
    const long count = args.size() == 3 ? std::strtol(args[2].c_str(), nullptr, 10) : 10;
    if (count < 1) return 2;
    EngineSession session(args[0]);
    if (!session.Ok()) return 1;
    int unique = 0;
    const auto* place = static_cast<const Place*>(
        GazetteerFindEntry(session.Handle(), codepage::ToWindows1252(args[1]).c_str(), &unique));
    if (place == nullptr) {
        std::printf("No place at or after \"%s\".\n", args[1].c_str());
        return 1;
    }
    for (long shown = 0; place != nullptr && shown < count; ++shown) {
        std::printf("%-24s %-16s node %5u  grid %5u %5u%s\n", codepage::FromWindows1252(place->name).c_str(),
                    codepage::FromWindows1252(place->region).c_str(), place->node, place->easting, place->northing,
                    place->OffNetwork() ? "  (off the network)" : "");
        place = static_cast<const Place*>(GazetteerFindNext(session.Handle()));
    }
    return 0;
}

}  // namespace tarvo::cli
