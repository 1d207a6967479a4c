#pragma once

#include <string>

#include "tarvo/engine/route_queries.h"

namespace tarvo::cli {

class PlaceFinder;

/// A stop as a request gives it: "LON,LAT" in degrees, or "place:NAME" for
/// the first place whose name starts like NAME (UTF-8).
/// @throws HttpError 400: BadCoordinate for a pair out of range or a stop of
///         neither form, UnknownPlace when no name starts like NAME.
QueryStop ReadStop(const std::string& text, const PlaceFinder& finder);

}  // namespace tarvo::cli
