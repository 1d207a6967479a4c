/*
 * Records the links between two places along with running 16-bit distance and time sums. AddLink
 * extends the path and both sums together and ClearPath empties them together, so they stay in
 * step. The sums cover links only; access legs are added each time Distance or Time is read.
 */
#include "tarvo/routing/route_section.h"

#include <algorithm>

namespace tarvo {

namespace {

/// The path's first room; it then doubles as it fills.
constexpr std::size_t kInitialRoom = 256;

}  // namespace

RouteSection::RouteSection(const Place& startPlace, const Place& endPlace)
    : m_startPlace(startPlace), m_endPlace(endPlace) {}

RouteSection::~RouteSection() = default;

bool RouteSection::AddLink(std::uint32_t link, std::uint16_t distance, std::uint16_t time) {
    // Checked first, so that a refused link changes neither the path nor the sums.
    if (m_path.size() >= kMaxLinks) return false;
    if (m_path.size() == m_path.capacity()) m_path.reserve(std::max(kInitialRoom, 2 * m_path.capacity()));
    m_path.push_back(link);
    m_distanceSum = static_cast<std::uint16_t>(m_distanceSum + distance);
    m_timeSum = static_cast<std::uint16_t>(m_timeSum + time);
    return true;
}

void RouteSection::ClearPath() {
    m_path.clear();
    m_distanceSum = 0;
    m_timeSum = 0;
}

RouteOptions& RouteSection::SetOptions(const RouteOptions& options) {
    if (m_options.get() == &options) return *m_options;
    // Existing options are overwritten in place, so a reference returned by an earlier call stays
    // valid.
    if (m_options) {
        *m_options = options;
    } else {
        m_options = std::make_unique<RouteOptions>(options);
    }
    return *m_options;
}

std::uint16_t RouteSection::Distance() const { return WithAccessLegs(m_distanceSum, &Place::accessDistance); }

std::uint16_t RouteSection::Time() const { return WithAccessLegs(m_timeSum, &Place::accessTime); }

// Without a path, legs of 5 and 8 give 13 for two different places on one node, but 0 when their
// nodes differ.
std::uint16_t RouteSection::WithAccessLegs(std::uint16_t pathTotal, std::uint16_t Place::*access) const {
    const bool startOff = m_startPlace.OffNetwork();
    const bool endOff = m_endPlace.OffNetwork();
    if (m_path.empty()) {
        if (!startOff && !endOff) return pathTotal;
        // Only two different places on one node share a leg without a path:
        // a failed search or the same place twice travels nothing.
        if (m_startPlace.node != m_endPlace.node || m_startPlace == m_endPlace) return 0;
    }
    std::uint16_t total = pathTotal;
    if (startOff) total = static_cast<std::uint16_t>(total + m_startPlace.*access);
    if (endOff) total = static_cast<std::uint16_t>(total + m_endPlace.*access);
    return total;
}

}  // namespace tarvo
