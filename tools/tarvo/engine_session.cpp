#include "tools/tarvo/engine_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tarvo/api/tarvo.h"
#include "tarvo/engine/routeing_engine.h"
#include "tarvo/gazetteer/place.h"
#include "tools/codepage/windows1252.h"

namespace tarvo::cli {

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

EngineSession::EngineSession(const std::string& network) : m_handle(RouteingEngineCreate(network.c_str())) {
    if (m_handle == nullptr) std::fprintf(stderr, "tarvo: cannot open network %s\n", network.c_str());
}

EngineSession::~EngineSession() {
    if (m_handle != nullptr) DestroyObject(m_handle);
}

RouteingEngine& EngineSession::Engine() const { return *static_cast<RouteingEngine*>(m_handle); }

const Place* EngineSession::FindPlace(const std::string& name) const {
    const std::string wanted = codepage::ToWindows1252(name);
    const auto* place = static_cast<const Place*>(GazetteerFindEntry(m_handle, wanted.c_str(), nullptr));
    // The gazetteer answers with the first place at or after the name in its
    // order; a person asking for a place means one whose name starts so.
    if (place == nullptr || !StartsWithIgnoringCase(place->name, wanted)) {
        std::fprintf(stderr, "tarvo: no place called %s\n", name.c_str());
        return nullptr;
    }
    return place;
}

}  // namespace tarvo::cli
