#pragma once

#include <memory>
#include <string>

#include <geos_c.h>

namespace tarvo::polygons::detail {

/// A GEOS context of its own, so that two threads never share one, with the
/// last error it reported; finished with the session.
class GeosSession {
public:
    struct Deleter {
        GEOSContextHandle_t context;
        void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(context, geometry); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    GeosSession();
    ~GeosSession();
    GeosSession(const GeosSession&) = delete;
    GeosSession& operator=(const GeosSession&) = delete;

    GEOSContextHandle_t Context() const { return m_context; }

    /// Takes a geometry GEOS made.
    /// @throws IsochronePolygons::xGeometry, saying what was being made and
    ///         GEOS's reason, when GEOS made none.
    Geometry Own(GEOSGeometry* geometry, const char* what) const;

private:
    static void KeepError(const char* message, void* session);

    GEOSContextHandle_t m_context;
    std::string m_lastError;
};

}  // namespace tarvo::polygons::detail
