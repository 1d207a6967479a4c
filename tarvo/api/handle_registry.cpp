#include "tarvo/api/handle_registry.h"

#include <stdexcept>

namespace tarvo::detail {

HandleRegistry& HandleRegistry::Instance() {
    static HandleRegistry registry;
    return registry;
}

void HandleRegistry::Add(const void* handle, Kind kind) { m_handles[handle] = kind; }

void HandleRegistry::Remove(const void* handle) { m_handles.erase(handle); }

bool HandleRegistry::Find(const void* handle, Kind& kind) const {
    const auto it = m_handles.find(handle);
    if (it == m_handles.end()) return false;
    kind = it->second;
    return true;
}

RouteingEngine& HandleRegistry::AsEngine(void* handle) const {
    Kind kind{};
    if (!Find(handle, kind) || kind != Kind::Engine) throw std::invalid_argument("not an engine handle");
    return *static_cast<RouteingEngine*>(handle);
}

}  // namespace tarvo::detail
