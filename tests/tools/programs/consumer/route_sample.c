/* A host of the installed library: routes between two places of the network
   named on the command line and prints the route's distance. */
#include <stdio.h>

#include "tarvo/api/tarvo.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: route_sample NETWORK FROM TO\n");
        return 2;
    }
    void* engine = RouteingEngineCreate(argv[1]);
    if (engine == NULL) return 1;
    void* route = RouteCreate();
    int ok = route != NULL && RouteSetStart(route, GazetteerFindEntry(engine, argv[2], NULL)) == 1 &&
             RouteAddSection(route, GazetteerFindEntry(engine, argv[3], NULL)) == 1 &&
             RouteingEngineBuild(engine, route) == 1;
    if (ok) printf("distance %d tenths\n", RouteGetDistance(route));
    DestroyObject(route);
    DestroyObject(engine);
    return ok ? 0 : 1;
}
