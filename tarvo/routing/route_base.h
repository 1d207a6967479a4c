#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routing/route_options.h"

namespace tarvo {

/// What routes and mileage charts have in common: the network they are
/// calculated on, their own options (replacing the engine's for the whole
/// calculation), the distance unit they show and their money rates.
///
/// Owns its options.
class TARVO_API RouteBase {
public:
    /// Thrown when a route is asked for a place it does not have.
    class TARVO_API invalidplace : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    RouteBase();
    virtual ~RouteBase();
    RouteBase(const RouteBase&) = delete;
    RouteBase& operator=(const RouteBase&) = delete;

    virtual bool IsValid() const = 0;
    /// Drops the options and restores the unit and the rates to their
    /// defaults; the network name stays.
    virtual void Reset();

    /// The route's own options, or null.
    RouteOptions* Options() { return m_options.get(); }
    const RouteOptions* Options() const { return m_options.get(); }
    /// Gives the route options of its own (null removes them).
    void AttachOptions(std::unique_ptr<RouteOptions> options) { m_options = std::move(options); }

    /// When not empty, the routeing network opened before calculating.
    std::string networkName;
    /// 1: distances shown in miles; 0: in kilometres.
    std::int32_t useMiles = 1;
    /// Money rates in hundredths of the currency unit: a fixed amount, an
    /// amount per displayed distance unit and an amount per hour.
    std::uint32_t fixedCost = 0;
    std::uint32_t costPerDistance = 0;
    std::uint32_t costPerHour = 0;

private:
    std::unique_ptr<RouteOptions> m_options;
};

}  // namespace tarvo
