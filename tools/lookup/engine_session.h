#pragma once

#include <memory>
#include <string>

namespace tarvo {
class RouteingEngine;
}  // namespace tarvo

namespace tarvo::cli {

/// An engine open on a network, destroyed with the session. The network is
/// read once: the open that fails is the one that says why.
class EngineSession {
public:
    /// @throws LookupError saying in plain words why the network does not
    ///         open.
    explicit EngineSession(const std::string& network);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    RouteingEngine& Engine() const { return *m_engine; }

private:
    std::unique_ptr<RouteingEngine> m_engine;
};

}  // namespace tarvo::cli
