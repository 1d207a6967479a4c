// The exported functions that create, check and build with an engine.
#include <iostream>
#include <memory>
#include <new>

#include "tarvo/api/guard.h"
#include "tarvo/api/handle_registry.h"
#include "tarvo/api/report_texts.h"
#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/platform/xalloc.h"

using tarvo::RouteingEngine;
using tarvo::detail::Guarded;
using tarvo::detail::HandleRegistry;

namespace {

// Why a network did not open goes to standard output, one line per failure.
void* CreateEngine(const char* networkFileName) {
    try {
        auto engine = std::make_unique<RouteingEngine>(tarvo::detail::RequireText(networkFileName));
        HandleRegistry::Instance().Add(engine.get(), HandleRegistry::Kind::Engine);
        return engine.release();
    } catch (const RouteingEngine::xRouteingEngineStr& e) {
        std::cout << e.what() << ' ' << e.Detail() << std::endl;
    } catch (const RouteingEngine::xRouteingEngineCode& e) {
        std::cout << e.what() << ' ' << e.Code() << std::endl;
    } catch (const RouteingEngine::xRouteingEngine& e) {
        std::cout << e.what() << std::endl;
    } catch (const tarvo::xalloc& e) {
        std::cout << e.what() << std::endl;
    } catch (const std::bad_alloc& e) {
        // Out of memory outside the open sequence (the engine itself, its
        // components' holder, the handle's record) is the same failure.
        std::cout << e.what() << std::endl;
    }
    return nullptr;
}

}  // namespace

extern "C" TARVO_API void* RouteingEngineCreate(const char* networkFileName) {
    return Guarded(tarvo::detail::kReportCreate, static_cast<void*>(nullptr),
                   [&] { return CreateEngine(networkFileName); });
}

extern "C" TARVO_API int RouteingEngineIsOkay(void* engine) {
    return Guarded(tarvo::detail::kReportIsOkay, 0,
                   [&] { return HandleRegistry::Instance().AsEngine(engine).IsOkay() ? 1 : 0; });
}
