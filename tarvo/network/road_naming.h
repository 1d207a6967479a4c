#pragma once

#include <cstdint>
#include <string>

#include "tarvo/network/road_entry.h"

namespace tarvo {

/// Turns road values into names and back. The name table answers for name
/// codes; the road database answers the same questions for road numbers.
class RoadNaming {
public:
    virtual ~RoadNaming() = default;
    virtual std::uint16_t FindByName(const std::string& name) const = 0;
    virtual std::uint16_t Valid(std::uint16_t value) const = 0;
    virtual bool LookupName(const std::string& name, RoadEntry& entry) const = 0;
    virtual bool GetEntry(std::uint16_t value, RoadEntry& entry) const = 0;
    virtual std::uint32_t Count() const = 0;
};

/// Road numbers 0x7FFF and 0xFFFF never name a road.
inline bool NamesNoRoad(std::uint16_t value) { return value == 0x7FFF || value == 0xFFFF; }

}  // namespace tarvo
