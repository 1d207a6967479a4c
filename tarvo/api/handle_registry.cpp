/*
 * Maps the address of each live engine and route to its kind, so that an untyped pointer from the
 * host is turned back into an object only after a lookup. Add and Take bracket an object's time in
 * the map; AsEngine and AsRoute throw when the address is absent or of the other kind. Places are
 * not entered: AsPlace finds them through the live engines. The mutex is not recursive, so Find
 * must not lock it again.
 */
#include "tarvo/api/handle_registry.h"

#include <stdexcept>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/routing/route.h"

namespace tarvo::detail {

HandleRegistry& HandleRegistry::Instance() {
    static HandleRegistry registry;
    return registry;
}

void HandleRegistry::Add(const void* handle, Kind kind) {
    const std::lock_guard lock(m_lock);
    m_handles[handle] = kind;
}

bool HandleRegistry::Take(const void* handle, Kind& kind) {
    const std::lock_guard lock(m_lock);
    const auto it = m_handles.find(handle);
    if (it == m_handles.end()) return false;
    kind = it->second;
    m_handles.erase(it);
    return true;
}

// Called with the lock held.
bool HandleRegistry::Find(const void* handle, Kind& kind) const {
    const auto it = m_handles.find(handle);
    if (it == m_handles.end()) return false;
    kind = it->second;
    return true;
}

RouteingEngine& HandleRegistry::AsEngine(void* handle) const {
    const std::lock_guard lock(m_lock);
    Kind kind{};
    if (!Find(handle, kind) || kind != Kind::Engine) throw std::invalid_argument("not an engine handle");
    return *static_cast<RouteingEngine*>(handle);
}

Route& HandleRegistry::AsRoute(void* handle) const {
    const std::lock_guard lock(m_lock);
    Kind kind{};
    if (!Find(handle, kind) || kind != Kind::Route) throw std::invalid_argument("not a route handle");
    return *static_cast<Route*>(handle);
}

Place& HandleRegistry::AsPlace(void* handle) const {
    if (handle != nullptr) {
        const std::lock_guard lock(m_lock);
        for (const auto& [candidate, kind] : m_handles) {
            if (kind != Kind::Engine) continue;
            auto* engine = static_cast<RouteingEngine*>(const_cast<void*>(candidate));
            // Only addresses are compared until one matches, so an unknown pointer is never
            // dereferenced. An engine without a gazetteer is passed over.
            const GazetteerManager* gazetteer = engine->Gazetteer();
            if (gazetteer != nullptr && &gazetteer->CurrentPlace() == handle) return *static_cast<Place*>(handle);
        }
    }
    throw std::invalid_argument("not a place handle");
}

}  // namespace tarvo::detail
