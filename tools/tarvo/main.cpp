// tarvo: a command-line host over the route engine library.
//
//   tarvo info NETWORK    open a network and report what it holds
#include <cstdio>
#include <cstring>

#include "tarvo/api/tarvo.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tarvo info NETWORK\n");
    return 2;
}

int Info(const char* network) {
    void* engine = RouteingEngineCreate(network);
    if (engine == nullptr) {
        std::fprintf(stderr, "tarvo: cannot open network %s\n", network);
        return 1;
    }
    const bool okay = RouteingEngineIsOkay(engine) == 1;
    std::printf("Network %s opened; engine %s.\n", network, okay ? "complete" : "incomplete");
    DestroyObject(engine);
    return okay ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "info") == 0) return Info(argv[2]);
    return Usage();
}
