#pragma once

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// What the access tags of a way or a node say about cars.
enum class CarAccess {
    kUnsaid,       ///< no access tag for cars: the road class decides
    kClosed,       ///< no, private, permit, foot, taxi, agricultural, any value not listed here
    kCustomers,    ///< customers: open to the customers of a business
    kDestination,  ///< destination, delivery: driven to reach a place on it
    kAllowed,      ///< yes, designated, permissive, official
};

/// The most specific access tag for cars decides: motorcar, then
/// motor_vehicle, vehicle and access. A value that says nothing about the
/// right to drive there (unknown, discouraged) counts as unsaid; a list
/// ("agricultural;forestry") lets cars in as far as its most open value
/// does.
CarAccess CarAccessOf(const Tags& tags);

/// The same for one direction of a way: of each key, the form for that
/// direction (`motor_vehicle:forward`, `access:backward`) before the plain
/// one.
CarAccess CarAccessAlong(const Tags& tags, bool forward);

/// Whether a way of this class is left out unless its access tags let cars
/// in: tracks and driveways, which many extracts draw without access tags
/// although few may be driven through.
bool ClosedUnlessAllowed(const Tags& tags);

/// Whether a node stops a car: bollards, blocks, walls, fences and the like
/// unless the node lets cars through; gates only when closed to cars
/// (access no or private, locked=yes); a height restrictor below the
/// ordinary car's height; and a node without a barrier whose access tags
/// close it to cars.
bool NodeStopsCars(const Tags& tags);

}  // namespace tarvo::build
