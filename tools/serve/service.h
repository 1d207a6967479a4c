#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tools/serve/map_page.h"

namespace tarvo::cli {

/// How the service is run: the network, where it listens, its engines and
/// the requests that may wait for one.
struct ServiceSettings {
    std::string network;
    std::string bind = "127.0.0.1";
    int port = 5000;  ///< 0 picks a free one
    std::size_t threads = 2;
    std::size_t queue = 16;
    bool quiet = false;                  ///< no access log on standard error
    std::size_t maxConnections = 10000;  ///< open at once; more are refused
    /// Sources, and destinations, of one /table or /table/v1 request at
    /// most; unset, DefaultTableSize decides.
    std::optional<std::size_t> maxTableSize;
    TileServer tiles;  ///< the map page's base layer; none draws the network
};

/// Answers the endpoints over HTTP on a fixed pool of engines until SIGTERM
/// or SIGINT, after the requests being read or worked on are answered. Names the address
/// and port on the first line of standard output once it listens.
/// @throws LookupError when the network does not open; ServiceError when the
///         address cannot be bound or listening fails.
void RunService(const ServiceSettings& settings);

}  // namespace tarvo::cli
