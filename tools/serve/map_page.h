#pragma once

#include <string>

namespace tarvo::cli {

/// A raster tile server of the user's own for the map page's base layer: a
/// {z}/{x}/{y} address template and the attribution line its tiles need.
/// Without one the page draws the network itself (/basemap).
struct TileServer {
    std::string url;
    std::string attribution;
};

/// The service's map page (HTML with its script), built into the program
/// from page/map_page.html so that the service needs no folder of its own,
/// with the tile server written into its script. It draws with Leaflet,
/// served from where Debian installs it.
std::string MapPage(const TileServer& tiles);

}  // namespace tarvo::cli
