#include "tools/lookup/engine_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tarvo/engine/routeing_engine.h"
#include "tools/lookup/engine_texts.h"
#include "tools/lookup/lookup_error.h"

namespace tarvo::cli {

EngineSession::EngineSession(const std::string& network) {
    const auto failure = [&](const std::string& reason) {
        return LookupError("cannot open the network " + network + ": " + reason);
    };
    // A file that is not there or cannot be read is said in the system's
    // words.
    std::FILE* definition = std::fopen(network.c_str(), "rb");
    if (definition == nullptr) throw failure(std::strerror(errno));
    std::fclose(definition);
    try {
        m_engine = std::make_unique<RouteingEngine>(network);
    } catch (const std::exception& e) {
        throw failure(InPlainWords(e));
    }
    if (!m_engine->IsOkay()) throw failure("some of its files are missing or damaged");
}

EngineSession::~EngineSession() = default;

}  // namespace tarvo::cli
