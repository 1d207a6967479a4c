/*
 * Wraps one GEOS context so that failures become exceptions carrying the library's own message,
 * which a callback stores in the session.
 */
#include "tools/polygons/geos_session.h"

#include <new>

#include "tools/polygons/isochrone_polygons.h"

namespace tarvo::polygons::detail {

GeosSession::GeosSession() : m_context(GEOS_init_r()) {
    if (m_context == nullptr) throw std::bad_alloc();
    // GEOS keeps this address for later callbacks, so the session must stay where it is.
    GEOSContext_setErrorMessageHandler_r(m_context, &GeosSession::KeepError, this);
}

GeosSession::~GeosSession() { GEOS_finish_r(m_context); }

GeosSession::Geometry GeosSession::Own(GEOSGeometry* geometry, const char* what) const {
    if (geometry == nullptr) {
        throw IsochronePolygons::xGeometry(std::string("cannot make ") + what + ": " +
                                           (m_lastError.empty() ? "no reason given" : m_lastError));
    }
    // The deleter uses the context, so geometries must be destroyed before the session.
    return Geometry(geometry, Deleter{m_context});
}

void GeosSession::KeepError(const char* message, void* session) {
    static_cast<GeosSession*>(session)->m_lastError = message != nullptr ? message : "";
}

}  // namespace tarvo::polygons::detail
