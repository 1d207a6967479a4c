#pragma once

#include <string>
#include <vector>

#include "tarvo/network/lat_lon.h"
#include "tests/support/temp_dir.h"

namespace tarvo::test {

/// A small town written with the network writer into a fresh folder, with
/// its grid file, so that the tools open it as they open a built network:
/// four junctions on a square about 1 km across (1 at the south-west, then
/// anticlockwise), joined both ways by Main Street (1-2, 2-3) and Mill Lane
/// (3-4, 4-1). Each place is put on junction 1, 2, 3, 4, 1, ... in turn, in
/// the region "Town".
class TownNetwork {
public:
    /// @param places the places' names, Windows-1252.
    explicit TownNetwork(const std::vector<std::string>& places);

    /// The network's definition file.
    const std::string& Definition() const { return m_definition; }
    /// Where a junction lies, as the network's grid places it.
    LatLon Junction(int node) const;

private:
    TempDir m_dir;
    std::string m_definition;
};

}  // namespace tarvo::test
