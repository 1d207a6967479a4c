#pragma once

namespace tarvo::cli {

/// The service's map page (HTML with its script), built into the program
/// from page/map_page.html so that the service needs no folder of its own.
/// It draws the network with Leaflet, served from where Debian installs it.
const char* MapPage();

}  // namespace tarvo::cli
