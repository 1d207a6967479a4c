#pragma once

#include <string>

#include "tools/netwriter/network_description.h"

namespace tarvo::netwriter {

/// The bytes of the network's geometry file (read by LinkShapeFile): the
/// description's link shapes by link record number. The two links of a
/// two-way road share one stored course when one is the other backwards.
/// @throws std::runtime_error when there is not one shape per link, or the
///         network exceeds the format's limits.
std::string LinkShapeFileBytes(const NetworkDescription& network);

}  // namespace tarvo::netwriter
