#pragma once

#include <unordered_map>

namespace tarvo {

class RouteingEngine;
class Route;
class Place;

namespace detail {

/// The engine and route handles this library gave out and has not yet
/// destroyed. Every exported function checks its handle here, so a null,
/// unknown or stale handle is refused instead of being used.
class HandleRegistry {
public:
    enum class Kind { Engine, Route };

    static HandleRegistry& Instance();

    void Add(const void* handle, Kind kind);
    void Remove(const void* handle);
    /// The kind of a live handle; false when the handle is not live.
    bool Find(const void* handle, Kind& kind) const;

    /// The live object behind a handle. @throws std::invalid_argument otherwise.
    RouteingEngine& AsEngine(void* handle) const;
    Route& AsRoute(void* handle) const;
    /// A place handle is the current place of a live engine's gazetteer.
    Place& AsPlace(void* handle) const;

private:
    std::unordered_map<const void*, Kind> m_handles;
};

}  // namespace detail
}  // namespace tarvo
