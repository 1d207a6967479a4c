#pragma once

#include <string>

namespace tarvo {
class Place;
class RouteingEngine;
}  // namespace tarvo

namespace tarvo::cli {

/// An engine opened through the library's C interface, destroyed with the
/// session. The same handle serves the engine's C++ operations.
class EngineSession {
public:
    /// Prints why and leaves Ok() false when the network does not open.
    explicit EngineSession(const std::string& network);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool Ok() const { return m_handle != nullptr; }
    void* Handle() const { return m_handle; }
    RouteingEngine& Engine() const;

    /// The first place whose name starts like name (UTF-8), or null with a
    /// message. The place is the engine's current place: copy what you need.
    const Place* FindPlace(const std::string& name) const;

private:
    void* m_handle;
};

}  // namespace tarvo::cli
