/*
 * Tarvo route engine: the exported C interface.
 *
 * Handles are opaque pointers:
 *   - an engine handle comes from RouteingEngineCreate and is released with
 *     DestroyObject;
 *   - a route handle comes from RouteCreate and is released with
 *     DestroyObject; it meets an engine only in RouteingEngineBuild;
 *   - a place handle comes from the Gazetteer* functions. It shows the
 *     engine's single current place, which the next lookup through the same
 *     engine overwrites. It belongs to the engine: never release it.
 *
 * No function lets an exception or a fault escape. On failure a function
 * writes a report line to standard error (on Windows, to the debugger's
 * output through OutputDebugStringA) and returns its failure value
 * (null, 0, or nothing). A null, unknown or already destroyed handle is such
 * a failure. RouteingEngineCreate also writes the reason why a network could
 * not be opened to standard output.
 *
 * Names and texts are NUL-terminated byte strings in the network's own code
 * page (Windows-1252); they are passed through unchanged.
 */
#ifndef TARVO_API_TARVO_H
#define TARVO_API_TARVO_H

#include "tarvo/platform/tarvo_export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the network named by its definition file; null on failure. */
TARVO_API void* RouteingEngineCreate(const char* networkFileName);
/* Calculates the route: 1 when calculated (wholly or partly), 0 otherwise. */
TARVO_API int RouteingEngineBuild(void* engine, void* route);
/* 1 when every required component of the engine is present, else 0. */
TARVO_API int RouteingEngineIsOkay(void* engine);

/* Copy at most length - 1 characters and a terminating NUL into buffer;
   a length below 1 writes nothing. */
TARVO_API void PlaceGetName(void* place, char* buffer, int length);
TARVO_API void PlaceGetRegion(void* place, char* buffer, int length);
/* The place's grid coordinates; 0 for a handle that is not a place. */
TARVO_API int PlaceGetEasting(void* place);
TARVO_API int PlaceGetNorthing(void* place);

/* An empty route; null when no memory could be obtained. */
TARVO_API void* RouteCreate(void);
/* 1 when the place was accepted, 0 when it has no node or no name. */
TARVO_API int RouteSetStart(void* route, void* place);
/* 1 when accepted, 0 for an unusable place or a route without start. */
TARVO_API int RouteAddSection(void* route, void* place);
/* Total distance in tenths of the network's unit, wrapping at 65536. */
TARVO_API int RouteGetDistance(void* route);
TARVO_API void RouteReset(void* route);

/* Gazetteer lookups; each returns the engine's current place or null.
   unique may be null. */
TARVO_API void* GazetteerFindEntry(void* engine, const char* name, int* unique);
TARVO_API void* GazetteerFindPrev(void* engine);
TARVO_API void* GazetteerFindNext(void* engine);
TARVO_API void* GazetteerFindExact(void* engine, const char* name, unsigned short easting, unsigned short northing);

/* Destroys an engine or a route; anything else is refused with a report. */
TARVO_API void DestroyObject(void* handle);

#ifdef __cplusplus
}
#endif

#endif
