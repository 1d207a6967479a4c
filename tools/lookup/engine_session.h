#pragma once

#include <string>

namespace tarvo {
class RouteingEngine;
}  // namespace tarvo

namespace tarvo::cli {

/// An engine opened through the library's C interface, destroyed with the
/// session. The same handle serves the engine's C++ operations.
class EngineSession {
public:
    /// @throws LookupError saying in plain words why the network does not
    ///         open.
    explicit EngineSession(const std::string& network);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    void* Handle() const { return m_handle; }
    RouteingEngine& Engine() const;

private:
    void* m_handle;
};

}  // namespace tarvo::cli
