#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace tarvo::netwriter {

/// The network's node and link files do not load.
class xNetworkNotLoaded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a preparation made.
struct PreparedHierarchyFile {
    std::filesystem::path file;  ///< NAME.CCH beside the definition file
    std::uint32_t links = 0;
    std::uint32_t turns = 0;
    std::uint32_t arcs = 0;
};

/// Loads the network of a definition file, orders and contracts its turn
/// graph, checks the result against the network and writes the hierarchy
/// file beside the definition (a whole new file renamed over the old one).
/// `phase` is told each step as it starts ("reading the network", "turns",
/// "order", "contraction", "check", "writing"), `advance` the share of the
/// order done (nearly all of the time).
/// @throws xNetworkNotLoaded when the network does not load.
/// @throws HierarchyError when its banned turns cannot be followed or the
///         file cannot be written.
/// @throws std::bad_alloc
PreparedHierarchyFile PrepareHierarchyFile(const std::filesystem::path& definition,
                                           const std::function<void(const std::string&)>& phase,
                                           const std::function<void(double)>& advance);

}  // namespace tarvo::netwriter
