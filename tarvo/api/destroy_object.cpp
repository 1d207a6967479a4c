// DestroyObject: releases engines and routes through their own types.
#include <stdexcept>

#include "tarvo/api/guard.h"
#include "tarvo/api/handle_registry.h"
#include "tarvo/api/report_texts.h"
#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/routing/route.h"

using tarvo::Route;
using tarvo::RouteingEngine;

using tarvo::detail::HandleRegistry;

// Take removes the handle before the object is deleted, so a second call with it, like a call with
// null, finds no entry and ends as a report. The recorded kind picks the cast, because deleting
// through void* would not run the destructor.
extern "C" TARVO_API void DestroyObject(void* handle) {
    tarvo::detail::Guarded(tarvo::detail::kReportDestroy, [&] {
        HandleRegistry::Kind kind{};
        if (!HandleRegistry::Instance().Take(handle, kind)) throw std::invalid_argument("not a handle of this library");
        switch (kind) {
            case HandleRegistry::Kind::Engine:
                delete static_cast<RouteingEngine*>(handle);
                break;
            case HandleRegistry::Kind::Route:
                delete static_cast<Route*>(handle);
                break;
        }
    });
}
