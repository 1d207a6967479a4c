#include "tools/tarvo/engine_session.h"

#include <cstdio>

#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tools/codepage/windows1252.h"

namespace tarvo::cli {

EngineSession::EngineSession(const std::string& network) : m_handle(RouteingEngineCreate(network.c_str())) {
    if (m_handle == nullptr) std::fprintf(stderr, "tarvo: cannot open network %s\n", network.c_str());
}

EngineSession::~EngineSession() {
    if (m_handle != nullptr) DestroyObject(m_handle);
}

RouteingEngine& EngineSession::Engine() const { return *static_cast<RouteingEngine*>(m_handle); }

const Place* EngineSession::FindPlace(const std::string& name) const {
    const auto* place = static_cast<const Place*>(GazetteerFindEntry(m_handle, codepage::ToWindows1252(name).c_str(), nullptr));
    if (place == nullptr) std::fprintf(stderr, "tarvo: no place called %s\n", name.c_str());
    return place;
}

}  // namespace tarvo::cli
