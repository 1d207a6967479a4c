/*
 * Resets the state that derived requests share.
 */
#include "tarvo/routing/route_base.h"

namespace tarvo {

RouteBase::RouteBase() = default;

RouteBase::~RouteBase() = default;

void RouteBase::Reset() {
    m_options.reset();
    // Keep these values equal to the member initialisers.
    useMiles = 1;
    fixedCost = 0;
    costPerDistance = 0;
    costPerHour = 0;
}

}  // namespace tarvo
