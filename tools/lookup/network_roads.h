#pragma once

#include <string>
#include <vector>

namespace tarvo::cli {

/// The road names of a network, read from its files to check the roads a
/// user names.
class NetworkRoads {
public:
    /// @throws LookupError when the road files cannot be read.
    explicit NetworkRoads(const std::string& definitionPath);
    ~NetworkRoads();
    NetworkRoads(const NetworkRoads&) = delete;
    NetworkRoads& operator=(const NetworkRoads&) = delete;

    /// The road's name as the network spells it (Windows-1252), for typed
    /// (UTF-8) given exactly or in another letter case.
    /// @throws LookupError naming the nearest road names when no road is
    ///         called so.
    std::string Resolve(const std::string& typed) const;

    /// Up to five road names (UTF-8) nearest to typed.
    std::vector<std::string> Nearest(const std::string& typed) const;

private:
    std::vector<std::string> m_names;
};

}  // namespace tarvo::cli
