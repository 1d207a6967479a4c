#pragma once

#include <cstdint>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// One place as the engine hands it out: a gazetteer record made readable,
/// with the importance of its node. Routes and sections keep copies of places.
class TARVO_API Place {
public:
    /// Flag bits copied from the gazetteer record.
    static constexpr std::uint8_t kSecondaryEntry = 0x01;
    static constexpr std::uint8_t kOffNetwork = 0x04;

    std::string name;
    std::string region;
    std::uint8_t flags = 0;
    std::uint32_t node = 0;
    std::uint16_t easting = 0;
    std::uint16_t northing = 0;
    std::uint16_t importanceLow = 0;
    std::uint16_t importanceHigh = 0;
    std::uint16_t accessDistance = 0;  ///< tenths of the network's distance unit
    std::uint16_t accessTime = 0;      ///< tenths of a minute

    bool OffNetwork() const { return (flags & kOffNetwork) != 0; }

    /// A place can start or end a route when it has a node and a name.
    bool Usable() const { return node != 0 && !name.empty(); }

    /// Same object, or two usable places that agree in every number and flag;
    /// names and regions take no further part.
    friend bool operator==(const Place& a, const Place& b) {
        if (&a == &b) return true;
        return a.Usable() && b.Usable() && a.node == b.node && a.easting == b.easting && a.northing == b.northing &&
               a.importanceLow == b.importanceLow && a.importanceHigh == b.importanceHigh && a.flags == b.flags &&
               a.accessDistance == b.accessDistance && a.accessTime == b.accessTime;
    }
};

}  // namespace tarvo
