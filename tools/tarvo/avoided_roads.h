#pragma once

#include <string>
#include <vector>

namespace tarvo {
class Route;
}

namespace tarvo::cli {

/// The names (Windows-1252) of the roads the route was to avoid but travels
/// all the same: the engine takes an avoided road when there is no other
/// way. The route must be calculated, with its avoided roads resolved.
/// @throws std::runtime_error when the network's links cannot be read.
std::vector<std::string> AvoidedRoadsTravelled(const std::string& definitionPath, const Route& route);

}  // namespace tarvo::cli
