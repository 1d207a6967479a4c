#include <cstdio>

#include "tarvo/api/tarvo.h"
#include "tools/tarvo/commands.h"
#include "tools/tarvo/engine_session.h"

namespace tarvo::cli {

int RunInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return 2;
    EngineSession session(args[0]);
    if (!session.Ok()) return 1;
    const bool okay = RouteingEngineIsOkay(session.Handle()) == 1;
    std::printf("Network %s opened; engine %s.\n", args[0].c_str(), okay ? "complete" : "incomplete");
    return okay ? 0 : 1;
}

}  // namespace tarvo::cli
