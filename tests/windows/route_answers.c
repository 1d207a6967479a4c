/* Prints what the engine's C interface answers for a network: each place
   asked for (and its neighbours by name), a route from the first place to
   each other one, and one route through all of them. Run against two builds
   of the library, the printouts must be equal line for line.

   route_answers LIBRARY NETWORK PLACE... */
#include <stdio.h>
#include <string.h>

#include "tarvo_functions.h"

static TarvoFunctions tarvo;

static void PrintPlace(const char* what, void* place) {
    char name[64];
    char region[64];
    if (place == NULL) {
        printf("%s: none\n", what);
        return;
    }
    tarvo.PlaceGetName(place, name, (int)sizeof name);
    tarvo.PlaceGetRegion(place, region, (int)sizeof region);
    printf("%s: %s / %s at %d,%d\n", what, name, region, tarvo.PlaceGetEasting(place), tarvo.PlaceGetNorthing(place));
}

/* A route from the first place through the places that follow, each found
   again by name just before it is added (a place handle shows the current
   place only). */
static void PrintRoute(void* engine, void* route, const char* const* places, int count) {
    printf("route %s", places[0]);
    int accepted = tarvo.RouteSetStart(route, tarvo.GazetteerFindEntry(engine, places[0], NULL));
    for (int i = 1; i < count; ++i) {
        printf(" -> %s", places[i]);
        accepted += tarvo.RouteAddSection(route, tarvo.GazetteerFindEntry(engine, places[i], NULL));
    }
    const int built = tarvo.RouteingEngineBuild(engine, route);
    printf(": accepted %d, built %d, distance %d\n", accepted, built, tarvo.RouteGetDistance(route));
    tarvo.RouteReset(route);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: route_answers LIBRARY NETWORK PLACE...\n");
        return 2;
    }
    if (!LoadTarvoFunctions(argv[1], &tarvo)) return 1;
    void* engine = tarvo.RouteingEngineCreate(argv[2]);
    if (engine == NULL) {
        fprintf(stderr, "%s: the network does not open\n", argv[2]);
        return 1;
    }
    printf("engine okay %d\n", tarvo.RouteingEngineIsOkay(engine));
    const char* const* places = (const char* const*)argv + 3;
    const int count = argc - 3;

    for (int i = 0; i < count; ++i) {
        int unique = -1;
        char what[128];
        void* place = tarvo.GazetteerFindEntry(engine, places[i], &unique);
        snprintf(what, sizeof what, "find %s (unique %d)", places[i], unique);
        PrintPlace(what, place);
        if (place == NULL) continue;
        char name[64];
        tarvo.PlaceGetName(place, name, (int)sizeof name);
        const unsigned short easting = (unsigned short)tarvo.PlaceGetEasting(place);
        const unsigned short northing = (unsigned short)tarvo.PlaceGetNorthing(place);
        PrintPlace("  next", tarvo.GazetteerFindNext(engine));
        tarvo.GazetteerFindEntry(engine, places[i], NULL);
        PrintPlace("  previous", tarvo.GazetteerFindPrev(engine));
        PrintPlace("  exact", tarvo.GazetteerFindExact(engine, name, easting, northing));
        char cut[4];
        tarvo.PlaceGetName(tarvo.GazetteerFindEntry(engine, places[i], NULL), cut, (int)sizeof cut);
        printf("  name in 4 bytes: %s\n", cut);
    }

    void* route = tarvo.RouteCreate();
    printf("empty route distance %d\n", tarvo.RouteGetDistance(route));
    for (int i = 1; i < count; ++i) {
        const char* pair[2] = {places[0], places[i]};
        PrintRoute(engine, route, pair, 2);
    }
    PrintRoute(engine, route, places, count);
    printf("after reset distance %d\n", tarvo.RouteGetDistance(route));
    tarvo.DestroyObject(route);
    tarvo.DestroyObject(engine);
    return 0;
}
