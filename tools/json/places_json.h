#pragma once

#include <string>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/network/local_grid.h"

namespace tarvo::json {

/// Places: "places", each with its "name" and "region" in UTF-8, its
/// "node", its "location" (from its grid point on the network's grid; null
/// when the gazetteer gives none) and whether it lies "offNetwork".
std::string PlacesJson(const std::vector<Place>& places, const LocalGrid& grid);

}  // namespace tarvo::json
