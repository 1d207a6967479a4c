/*
 * Loads the engine library by name and fills a table of function pointers from it. Two small
 * wrappers hide the difference between the Windows loader and dlopen, so the lookup code is the
 * same on both. LoadTarvoFunctions stops at the first missing name and answers 0; the table may
 * then be partly filled and must not be used.
 */
#include "tarvo_functions.h"

#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
typedef HMODULE Library;
static Library OpenLibrary(const char* name) { return LoadLibraryA(name); }
/* The detour through void (*)(void) is the cast that the compilers accept
   between unrelated function pointer types. */
static void (*Function(Library library, const char* name))(void) {
    return (void (*)(void))GetProcAddress(library, name);
}
#else
#include <dlfcn.h>
typedef void* Library;
static Library OpenLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }
static void (*Function(Library library, const char* name))(void) {
    /* ISO C defines no cast from an object pointer to a function pointer, so the address is stored
       through a void** instead. */
    void (*function)(void);
    *(void**)&function = dlsym(library, name);
    return function;
}
#endif

/* Uses the caller's library, library_name and functions, and returns 0 from the caller on failure.
   LOOK_UP(RouteReset) looks for "RouteReset" and sets functions->RouteReset. */
#define LOOK_UP(name)                                                     \
    do {                                                                  \
        void (*found)(void) = Function(library, #name);                   \
        if (found == NULL) {                                              \
            fprintf(stderr, "%s: no function %s\n", library_name, #name); \
            return 0;                                                     \
        }                                                                 \
        functions->name = (__typeof__(functions->name))found;             \
    } while (0)

int LoadTarvoFunctions(const char* library_name, TarvoFunctions* functions) {
    Library library = OpenLibrary(library_name);
    if (library == NULL) {
        fprintf(stderr, "%s: cannot load the library\n", library_name);
        return 0;
    }
    LOOK_UP(RouteingEngineCreate);
    LOOK_UP(RouteingEngineBuild);
    LOOK_UP(RouteingEngineIsOkay);
    LOOK_UP(PlaceGetName);
    LOOK_UP(PlaceGetRegion);
    LOOK_UP(PlaceGetEasting);
    LOOK_UP(PlaceGetNorthing);
    LOOK_UP(RouteCreate);
    LOOK_UP(RouteSetStart);
    LOOK_UP(RouteAddSection);
    LOOK_UP(RouteGetDistance);
    LOOK_UP(RouteReset);
    LOOK_UP(GazetteerFindEntry);
    LOOK_UP(GazetteerFindPrev);
    LOOK_UP(GazetteerFindNext);
    LOOK_UP(GazetteerFindExact);
    LOOK_UP(DestroyObject);
    return 1;
}
