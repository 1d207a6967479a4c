#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/network/road_name_table.h"

namespace tarvo {

/// Road numbers to road names and back: the road numbers map file says which
/// name code each road number has, the names come from the name table.
///
/// @throws std::logic_error from the constructor when the map file cannot be
///         opened or is shorter than its count promises.
class RoadDatabase : public RoadNameTable {
public:
    static constexpr std::uint32_t kPageSize = 10000;
    static constexpr std::uint32_t kPages = 4;
    /// Road numbers from here on have no room in the map and name no road.
    static constexpr std::uint32_t kRoadLimit = kPageSize * kPages;

    explicit RoadDatabase(const std::string& mapFileName);

    std::uint16_t FindByName(const std::string& name) const override;
    std::uint16_t Valid(std::uint16_t road) const override;
    bool LookupName(const std::string& name, RoadEntry& entry) const override;
    bool GetEntry(std::uint16_t road, RoadEntry& entry) const override;

    /// The name code of a road number; 0 when it has none.
    std::uint16_t CodeOf(std::uint16_t road) const;

private:
    /// The smallest road number whose map entry is the code; 0 when none.
    std::uint16_t SmallestRoadWithCode(std::uint16_t code) const;

    std::array<std::vector<std::uint16_t>, kPages> m_pages;
};

}  // namespace tarvo
