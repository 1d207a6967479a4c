#include "tools/lookup/engine_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

namespace {

/// Why the network cannot be opened, or nothing when it can. The C interface
/// prints the engine's own reason on standard output; opening the network
/// once through the C++ class first gets the reason to translate instead.
void CheckOpens(const std::string& network) {
    const auto failure = [&](const std::string& reason) {
        return LookupError("cannot open the network " + network + ": " + reason);
    };
    // Opening a FIFO would wait for a writer: only a regular file is tried.
    std::error_code status;
    if (std::filesystem::exists(network, status) && !std::filesystem::is_regular_file(network, status))
        throw failure("its definition file is not a regular file");
    std::FILE* definition = std::fopen(network.c_str(), "rb");
    if (definition == nullptr) throw failure(std::strerror(errno));
    std::fclose(definition);
    bool complete = false;
    try {
        const RouteingEngine probe(network);
        complete = probe.IsOkay();
    } catch (const std::exception& e) {
        throw failure(InPlainWords(e));
    }
    if (!complete) throw failure("some of its files are missing or damaged");
}

}  // namespace

EngineSession::EngineSession(const std::string& network) : m_handle(nullptr) {
    CheckOpens(network);
    m_handle = RouteingEngineCreate(network.c_str());
    if (m_handle == nullptr) throw LookupError("cannot open the network " + network);
}

EngineSession::~EngineSession() { DestroyObject(m_handle); }

RouteingEngine& EngineSession::Engine() const { return *static_cast<RouteingEngine*>(m_handle); }

}  // namespace tarvo::cli
