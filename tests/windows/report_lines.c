/* The engine's report lines on Windows: a caught failure goes to the
   debugger's output with the function's own text and the failure value comes
   back; a network that cannot be found is told on standard output only.

   report_lines LIBRARY NETWORK */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "capture.h"
#include "tarvo_functions.h"

/* Filled once by LoadTarvoFunctions in main, before any of the small call functions below can run. */
static TarvoFunctions tarvo;
static void* engine;
static void* route;
/* The handle under test. The call functions take no arguments, so CheckBadHandles puts each handle
   here before it runs through the cases. */
static void* bad_handle;

/* Each of these functions makes one failing call and answers 0 when the library gives its failure
   value. Calls that return a pointer are compared with NULL, so a null pointer also becomes 0 and
   one check fits all the cases. */
static int CallIsOkayBad(void) { return tarvo.RouteingEngineIsOkay(bad_handle); }
static int CallBuildBad(void) { return tarvo.RouteingEngineBuild(bad_handle, route); }
/* The engine is the good one here, so only the second argument can cause the failure. */
static int CallBuildBadRoute(void) { return tarvo.RouteingEngineBuild(engine, bad_handle); }
static int CallDistanceBad(void) { return tarvo.RouteGetDistance(bad_handle); }
static int CallSetStartBad(void) { return tarvo.RouteSetStart(bad_handle, NULL); }
static int CallAddSectionBad(void) { return tarvo.RouteAddSection(bad_handle, NULL); }
static int CallFindEntryBad(void) { return tarvo.GazetteerFindEntry(bad_handle, "A", NULL) != NULL; }
/* The cases without a name use the good engine or no handle at all, so they run the same way for
   every value of bad_handle. */
static int CallFindNullName(void) { return tarvo.GazetteerFindEntry(engine, NULL, NULL) != NULL; }
static int CallFindExactNullName(void) { return tarvo.GazetteerFindExact(engine, NULL, 0, 0) != NULL; }
static int CallFindNextBad(void) { return tarvo.GazetteerFindNext(bad_handle) != NULL; }
static int CallFindPrevBad(void) { return tarvo.GazetteerFindPrev(bad_handle) != NULL; }
static int CallCreateNull(void) { return tarvo.RouteingEngineCreate(NULL) != NULL; }
/* RouteReset returns nothing, so the 0 is fixed and only the report can make this case fail. The
   same holds for DestroyObject and PlaceGetName below. */
static int CallResetBad(void) {
    tarvo.RouteReset(bad_handle);
    return 0;
}
static int CallDestroyBad(void) {
    tarvo.DestroyObject(bad_handle);
    return 0;
}
static int CallNameBad(void) {
    char buffer[8];
    tarvo.PlaceGetName(bad_handle, buffer, (int)sizeof buffer);
    return 0;
}

typedef struct Case {
    const char* what;
    int (*call)(void);
    /* The whole text expected on the debug output, line break included, since it is compared with
       strcmp. */
    const char* report;
} Case;

/* The argument must be a string literal, because the compiler joins the neighbouring literals into
   one: REPORT("RouteReset") becomes "Tarvo.DLL: Caught Exception in RouteReset()\n". */
#define REPORT(function) "Tarvo.DLL: Caught Exception in " function "()\n"

/* The name in a report is not always the name of the function called: RouteGetDistance is expected
   to report itself as RouteDistance. */
static const Case cases[] = {
    {"IsOkay on a bad engine", CallIsOkayBad, REPORT("RouteingEngineIsOkay")},
    {"Build with a bad engine", CallBuildBad, REPORT("RouteingEngineBuild")},
    {"Build with a bad route", CallBuildBadRoute, REPORT("RouteingEngineBuild")},
    {"GetDistance on a bad route", CallDistanceBad, REPORT("RouteDistance")},
    {"SetStart on a bad route", CallSetStartBad, REPORT("RouteSetStart")},
    {"AddSection on a bad route", CallAddSectionBad, REPORT("RouteAddSection")},
    {"Reset on a bad route", CallResetBad, REPORT("RouteReset")},
    {"FindEntry on a bad engine", CallFindEntryBad, REPORT("GazetteerFindEntry")},
    {"FindEntry without a name", CallFindNullName, REPORT("GazetteerFindEntry")},
    {"FindExact without a name", CallFindExactNullName, REPORT("GazetteerFindExact")},
    {"FindNext on a bad engine", CallFindNextBad, REPORT("GazetteerFindNext")},
    {"FindPrev on a bad engine", CallFindPrevBad, REPORT("GazetteerFindPrev")},
    {"Create without a name", CallCreateNull, REPORT("RouteingEngineCreate")},
    {"GetName on a bad place", CallNameBad, REPORT("PlaceGetName")},
    {"Destroy a bad handle", CallDestroyBad, REPORT("DestroyObject")},
};

/* Handles that are no engine or route of this library: a pointer to other
   memory, and an engine that was destroyed. */
static void CheckBadHandles(void* other_memory, void* destroyed_engine) {
    /* The position in this array is the handle number printed with a check: 0 is the other memory,
       1 the destroyed engine. */
    void* const handles[] = {other_memory, destroyed_engine};
    for (size_t h = 0; h < sizeof handles / sizeof handles[0]; ++h) {
        bad_handle = handles[h];
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            /* Drops what was sent before this case, so that the text taken after the call belongs
               to that call alone. */
            TakeDebugOutput();
            const int result = cases[i].call();
            const char* report = TakeDebugOutput();
            char what[160];
            snprintf(what, sizeof what, "%s (handle %u): report", cases[i].what, (unsigned)h);
            Check(strcmp(report, cases[i].report) == 0, what, report);
            snprintf(what, sizeof what, "%s (handle %u): failure value", cases[i].what, (unsigned)h);
            Check(result == 0, what, "");
        }
    }
}

/* A name that no search finds: null, the reason on standard output, and
   nothing on the debug output. */
static void CheckNetworkNotFound(void) {
    char written[512];
    /* Without a capture there is no text in written to compare, so this counts as a failed check
       and the rest is skipped. */
    if (!StartStdoutCapture("report_lines.out")) {
        Check(0, "capturing standard output", "");
        return;
    }
    void* none = tarvo.RouteingEngineCreate("NOSUCHNET");
    /* The capture ends before the first Check, so nothing that a check prints can get into the
       compared text. */
    StopStdoutCapture(written, sizeof written);
    Check(none == NULL, "Create with an unknown network returns null", "");
    Check(strcmp(written, "Unable to open routeing network NOSUCHNET\n") == 0,
          "Create with an unknown network tells why on standard output", written);
    /* Nothing has taken the debug output since main began capturing it, so this also covers the
       creation of the good engine and route. */
    const char* report = TakeDebugOutput();
    Check(report[0] == '\0', "Create with an unknown network sends no report", report);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: report_lines LIBRARY NETWORK\n");
        return 2;
    }
    if (!LoadTarvoFunctions(argv[1], &tarvo)) return 1;
    /* Capturing has to start before the calls whose reports are checked. */
    CaptureDebugOutput();
    engine = tarvo.RouteingEngineCreate(argv[2]);
    route = tarvo.RouteCreate();
    if (engine == NULL || route == NULL) {
        fprintf(stderr, "%s: the network does not open\n", argv[2]);
        return 1;
    }
    CheckNetworkNotFound();

    /* A second engine on the same network, made only to be destroyed. Its pointer is kept as a
       stale handle, while the first engine stays alive for the cases that need a good one. */
    void* destroyed = tarvo.RouteingEngineCreate(argv[2]);
    tarvo.DestroyObject(destroyed);
    static char other_memory[64];
    CheckBadHandles(other_memory, destroyed);

    /* The last case has already taken its own report, so anything found here arrived after it and
       does not belong to a case. */
    const char* left = TakeDebugOutput();
    Check(tarvo.RouteingEngineIsOkay(engine) == 1 && left[0] == '\0', "the engine still answers after the failures",
          left);
    tarvo.DestroyObject(route);
    tarvo.DestroyObject(engine);
    printf("%d failed\n", failures);
    /* Exit code 0 means that all checks held, 1 a failed check or a failed setup, 2 wrong
       arguments. */
    return failures == 0 ? 0 : 1;
}
