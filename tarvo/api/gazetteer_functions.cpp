// The exported gazetteer lookups. Each returns the engine's current place,
// which the next lookup through the same engine overwrites.
#include "tarvo/api/guard.h"
#include "tarvo/api/handle_registry.h"
#include "tarvo/api/report_texts.h"
#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"

using tarvo::GazetteerManager;
using tarvo::detail::Guarded;
using tarvo::detail::HandleRegistry;

namespace {

// Throws for a handle that is not a live engine, and also for a live engine that has no gazetteer.
// The lookups below call it inside Guarded, so both cases reach the host as a null result and a
// report line.
GazetteerManager& Gazetteer(void* engine) {
    GazetteerManager* gazetteer = HandleRegistry::Instance().AsEngine(engine).Gazetteer();
    if (gazetteer == nullptr) throw tarvo::RouteingEngine::xRouteingEngine("Routeing Engine is invalid");
    return *gazetteer;
}

}  // namespace

// A null name throws before the gazetteer is asked, so the current place stays as it was.
extern "C" TARVO_API void* GazetteerFindEntry(void* engine, const char* name, int* unique) {
    // The cast gives Guarded void* as its result type; a bare nullptr would make it deduce
    // nullptr_t.
    return Guarded(tarvo::detail::kReportFindEntry, static_cast<void*>(nullptr), [&]() -> void* {
        GazetteerManager& gazetteer = Gazetteer(engine);
        return gazetteer.FindEntry(tarvo::detail::RequireText(name), unique);
    });
}

// Takes no name, so the step depends on the lookups made earlier through the same engine.
extern "C" TARVO_API void* GazetteerFindPrev(void* engine) {
    return Guarded(tarvo::detail::kReportFindPrev, static_cast<void*>(nullptr),
                   [&]() -> void* { return Gazetteer(engine).PrevByName(); });
}

extern "C" TARVO_API void* GazetteerFindNext(void* engine) {
    return Guarded(tarvo::detail::kReportFindNext, static_cast<void*>(nullptr),
                   [&]() -> void* { return Gazetteer(engine).NextByName(); });
}

// The coordinates are unsigned short, so they arrive within 0 to 65535 and need no range check
// here.
extern "C" TARVO_API void* GazetteerFindExact(void* engine, const char* name, unsigned short easting,
                                              unsigned short northing) {
    return Guarded(tarvo::detail::kReportFindExact, static_cast<void*>(nullptr), [&]() -> void* {
        GazetteerManager& gazetteer = Gazetteer(engine);
        return gazetteer.FindExact(tarvo::detail::RequireText(name), easting, northing);
    });
}
