#pragma once

#include <mutex>
#include <unordered_map>

namespace tarvo {

class RouteingEngine;
class Route;
class Place;

namespace detail {

/// The engine and route handles this library gave out and has not yet
/// destroyed. Every exported function checks its handle here, so a null,
/// unknown or stale handle is refused instead of being used. The registry is
/// the process's, and hosts call from several threads, each with its own
/// engine: every operation holds the registry's lock.
class HandleRegistry {
public:
    enum class Kind { Engine, Route };

    static HandleRegistry& Instance();

    void Add(const void* handle, Kind kind);
    /// Removes a live handle and gives its kind; false when it is not live.
    /// Of two threads destroying one handle at once, only one gets it.
    bool Take(const void* handle, Kind& kind);

    /// The live object behind a handle. @throws std::invalid_argument otherwise.
    RouteingEngine& AsEngine(void* handle) const;
    Route& AsRoute(void* handle) const;
    /// A place handle is the current place of a live engine's gazetteer.
    Place& AsPlace(void* handle) const;

private:
    bool Find(const void* handle, Kind& kind) const;

    mutable std::mutex m_lock;
    std::unordered_map<const void*, Kind> m_handles;
};

}  // namespace detail
}  // namespace tarvo
