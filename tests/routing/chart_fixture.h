#pragma once

#include "tools/netwriter/network_description.h"

namespace tarvo::test {

/// The mileage chart tests' network, in kilometres:
///
///        (d 10, t 20)      (d 30, t 15)
///   1 <-------------> 2 <-------------> 3        4 (isolated)
///   ^                                   ^
///   +-----------(d 35, t 60)------------+
///
/// Quickest from 1 to 3 is over 2 (40 long, 35 minutes); shortest is direct.
inline netwriter::NetworkDescription ChartNetwork() {
    netwriter::NetworkDescription description;
    for (int i = 0; i < 4; ++i) description.AddNode();
    description.AddTwoWay(1, 2, 10, 20, 1);
    description.AddTwoWay(2, 3, 30, 15, 1);
    description.AddTwoWay(1, 3, 35, 60, 2);
    return description;
}

}  // namespace tarvo::test
