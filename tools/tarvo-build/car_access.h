#pragma once

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// What the access tags of a way or a node say about cars.
enum class CarAccess {
    kUnsaid,       ///< no access tag for cars: the road class decides
    kAllowed,      ///< yes, designated, permissive
    kDestination,  ///< destination, delivery: driven to reach a place on it
    kCustomers,    ///< customers: open to the customers of a business
    kClosed,       ///< no, private, permit, agricultural, forestry, bus or emergency only, ...
};

/// The most specific access tag for cars decides: motorcar, then
/// motor_vehicle, vehicle and access. A value that says nothing about the
/// right to drive there (unknown, discouraged) counts as unsaid.
CarAccess CarAccessOf(const Tags& tags);

/// Whether a way of this class is left out unless its access tags let cars
/// in: tracks, parking aisles and driveways, which many extracts draw without
/// access tags although few may be driven through.
bool ClosedUnlessAllowed(const Tags& tags);

/// Whether a node's barrier stops a car: bollards, blocks and the like
/// unless the node lets cars through; gates only when closed to cars
/// (access no or private, locked=yes).
bool BarrierStopsCars(const Tags& tags);

}  // namespace tarvo::build
