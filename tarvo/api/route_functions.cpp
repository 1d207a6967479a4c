// The exported functions on routes. A route needs no engine until it is
// built; it keeps copies of the places it is given.
#include <new>

#include "tarvo/api/guard.h"
#include "tarvo/api/handle_registry.h"
#include "tarvo/api/report_texts.h"
#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/routing/route.h"

using tarvo::Route;
using tarvo::detail::Guarded;
using tarvo::detail::HandleRegistry;

extern "C" TARVO_API void* RouteCreate(void) {
    return Guarded(tarvo::detail::kReportRouteCreate, static_cast<void*>(nullptr), [] {
        // If memory for the route itself runs out, the caller gets null and no report line is
        // written.
        Route* route = new (std::nothrow) Route();
        if (route == nullptr) return static_cast<void*>(nullptr);
        // Adding to the map can throw. The route is then deleted, since the host never receives
        // its handle, and the exception goes on to Guarded for the report.
        try {
            HandleRegistry::Instance().Add(route, HandleRegistry::Kind::Route);
        } catch (...) {
            delete route;
            throw;
        }
        return static_cast<void*>(route);
    });
}

// The place handle shows the engine's latest find, so call this before the next lookup. For
// Aldmoor to Dunmere: find Aldmoor, set the start, find Dunmere, add the section.
extern "C" TARVO_API int RouteSetStart(void* route, void* place) {
    return Guarded(tarvo::detail::kReportRouteSetStart, 0, [&] {
        const HandleRegistry& registry = HandleRegistry::Instance();
        return registry.AsRoute(route).SetStart(registry.AsPlace(place)) ? 1 : 0;
    });
}

extern "C" TARVO_API int RouteAddSection(void* route, void* place) {
    return Guarded(tarvo::detail::kReportRouteAddSection, 0, [&] {
        const HandleRegistry& registry = HandleRegistry::Instance();
        return registry.AsRoute(route).AddSection(registry.AsPlace(place)) ? 1 : 0;
    });
}

// A bad handle also gives 0, told from a real zero distance only by the report line.
extern "C" TARVO_API int RouteGetDistance(void* route) {
    return Guarded(tarvo::detail::kReportRouteGetDistance, 0,
                   [&] { return static_cast<int>(HandleRegistry::Instance().AsRoute(route).Distance()); });
}

// The handle stays live afterwards and still has to be given to DestroyObject.
extern "C" TARVO_API void RouteReset(void* route) {
    Guarded(tarvo::detail::kReportRouteReset, [&] { HandleRegistry::Instance().AsRoute(route).Reset(); });
}

// Returns 0 both when no route is calculated and when a handle is refused; only an exception
// writes the report.
extern "C" TARVO_API int RouteingEngineBuild(void* engine, void* route) {
    return Guarded(tarvo::detail::kReportBuild, 0, [&] {
        const HandleRegistry& registry = HandleRegistry::Instance();
        return registry.AsEngine(engine).CalculateRoute(registry.AsRoute(route)) ? 1 : 0;
    });
}
