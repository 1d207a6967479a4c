#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class Place;
class RouteOptions;

/// A request for the nodes reachable from one place within a time or a
/// distance. Built and owned by the caller; the options and the place it
/// points at are not owned and must outlive the calculation.
///
/// @throws Isochrone::invalidplace from GetPlace when no place is assigned.
class TARVO_API Isochrone {
public:
    /// Thrown when the request is asked for a place it does not have.
    class TARVO_API invalidplace : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    /// The place, or invalidplace("Isochrone has no valid place assigned").
    const Place& GetPlace() const;
    /// True with a place that has a node and a name, and a limit above 0.
    bool IsValid() const;

    /// Options used instead of the tree's for this calculation, or null.
    RouteOptions* options = nullptr;
    /// When not empty, the routeing network opened first.
    std::string networkName;
    /// The centre, or null.
    const Place* place = nullptr;
    /// Non-zero: the limit is a distance; 0: a time.
    std::int32_t byDistance = 0;
    /// Tenths of a minute, or tenths of the network's distance unit.
    std::uint16_t costLimit = 0;
};

}  // namespace tarvo
