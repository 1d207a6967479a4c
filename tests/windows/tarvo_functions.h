/* The C interface of the engine library, reached at run time: the library is
   loaded by name and each function is looked up by its plain name, as a host
   that does not link the library does. */
#ifndef TARVO_TESTS_WINDOWS_TARVO_FUNCTIONS_H
#define TARVO_TESTS_WINDOWS_TARVO_FUNCTIONS_H

typedef struct TarvoFunctions {
    void* (*RouteingEngineCreate)(const char*);
    int (*RouteingEngineBuild)(void*, void*);
    int (*RouteingEngineIsOkay)(void*);
    void (*PlaceGetName)(void*, char*, int);
    void (*PlaceGetRegion)(void*, char*, int);
    int (*PlaceGetEasting)(void*);
    int (*PlaceGetNorthing)(void*);
    void* (*RouteCreate)(void);
    int (*RouteSetStart)(void*, void*);
    int (*RouteAddSection)(void*, void*);
    int (*RouteGetDistance)(void*);
    void (*RouteReset)(void*);
    void* (*GazetteerFindEntry)(void*, const char*, int*);
    void* (*GazetteerFindPrev)(void*);
    void* (*GazetteerFindNext)(void*);
    void* (*GazetteerFindExact)(void*, const char*, unsigned short, unsigned short);
    void (*DestroyObject)(void*);
} TarvoFunctions;

/* Loads the library and looks up all seventeen functions; 0 when the library
   does not load or a function is missing (named on standard error). */
int LoadTarvoFunctions(const char* library, TarvoFunctions* functions);

#endif
