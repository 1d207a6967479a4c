#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routing/route_options.h"

namespace tarvo {

/// One leg of a route: the best path of links between two places, with its
/// totals. Owns copies of both places, its path and, optionally, options of
/// its own that replace the route's while it is calculated.
///
/// Totals are unsigned 16-bit tenths (of the network's distance unit, of a
/// minute) and wrap at 65536.
class TARVO_API RouteSection {
public:
    /// A path holds at most this many links; longer ones are cut short.
    static constexpr std::uint32_t kMaxLinks = 29865;

    RouteSection(const Place& startPlace, const Place& endPlace);
    virtual ~RouteSection();
    RouteSection(const RouteSection&) = delete;
    RouteSection& operator=(const RouteSection&) = delete;

    /// Appends a link to the path and adds its distance and time to the
    /// totals; false, changing nothing, once the path is full.
    bool AddLink(std::uint32_t link, std::uint16_t distance, std::uint16_t time);
    /// Empties the path and zeroes both totals.
    void ClearPath();

    /// Gives the section its own copy of the options (assigned over an
    /// existing copy; nothing happens when they are that copy already).
    /// Returns the section's options.
    RouteOptions& SetOptions(const RouteOptions& options);
    /// The section's own options, or null.
    const RouteOptions* Options() const { return m_options.get(); }

    /// The path's distance plus the access legs of off-network places.
    std::uint16_t Distance() const;
    /// The path's time plus the access legs of off-network places.
    std::uint16_t Time() const;

    /// Link numbers in travel order.
    const std::vector<std::uint32_t>& Path() const { return m_path; }
    /// Links accepted since the path was last cleared.
    std::uint16_t AddedCount() const { return static_cast<std::uint16_t>(m_path.size()); }
    std::uint16_t DistanceSum() const { return m_distanceSum; }
    std::uint16_t TimeSum() const { return m_timeSum; }

    const Place& StartPlace() const { return m_startPlace; }
    const Place& EndPlace() const { return m_endPlace; }
    void SetStartPlace(const Place& place) { m_startPlace = place; }
    void SetEndPlace(const Place& place) { m_endPlace = place; }

private:
    /// The path's total with the access legs: `access` reads a place's leg.
    std::uint16_t WithAccessLegs(std::uint16_t pathTotal, std::uint16_t Place::*access) const;

    std::vector<std::uint32_t> m_path;
    Place m_startPlace;
    Place m_endPlace;
    std::unique_ptr<RouteOptions> m_options;
    std::uint16_t m_distanceSum = 0;
    std::uint16_t m_timeSum = 0;
};

}  // namespace tarvo
