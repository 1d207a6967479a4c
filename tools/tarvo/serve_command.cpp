/*
 * Binds the options of the HTTP service to the fields of one settings object, then starts the
 * service with it. CLI11 writes parsed values through the references taken in Setup, so the
 * command line must be parsed between Setup and Run, and the command object must outlive the
 * parse. The range checks act during the parse, before the service sees a value.
 */
#include "tools/tarvo/serve_command.h"

#include <CLI/CLI.hpp>

#include "tools/serve/service.h"
#include "tools/tarvo/argument_checks.h"

namespace tarvo::cli {

void ServeCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_settings.network, "The network's definition file (.NET)")->required();
    app.add_option("--bind", m_settings.bind, "The address to listen on")->capture_default_str();
    app.add_option("--port", m_settings.port,
                   "The port to listen on; 0 picks a free one, named on the first line of output")
        ->capture_default_str()
        ->check(WholeNumberBetween(0, 65535));
    app.add_option("--threads", m_settings.threads, "Engines, each answering one request at a time")
        ->capture_default_str()
        ->check(WholeNumberBetween(1, 64));
    app.add_option("--queue", m_settings.queue, "Requests that may wait for an engine; more are answered 503")
        ->capture_default_str()
        ->check(WholeNumberBetween(0, 256));
    app.add_option("--max-connections", m_settings.maxConnections,
                   "Connections open at once; more are refused at once with 503")
        ->capture_default_str()
        ->check(WholeNumberBetween(1, 1000000));
    // No default is captured for the help output here, since it depends on whether a hierarchy is
    // loaded; the description states both cases.
    app.add_option("--max-table-size", m_settings.maxTableSize,
                   "Sources, and destinations, one /table or /table/v1 request may ask for; 1000 when the "
                   "network's hierarchy is loaded, else 100")
        ->check(WholeNumberBetween(1, 1000));
    app.add_flag("--quiet", m_settings.quiet, "No access log on standard error");
    app.add_option("--tiles", m_settings.tiles.url,
                   "A raster tile server of your own for the map page, as http(s)://HOST/.../{z}/{x}/{y}.png; "
                   "without it the page draws the network")
        ->check(TileAddress());
    // The dependency is looked up by name, so --tiles has to be registered before this option.
    app.add_option("--tiles-attribution", m_settings.tiles.attribution,
                   "The attribution line the tile server's tiles need")
        ->needs("--tiles");
}

bool ServeCommand::Run() {
    // Any return from the service counts as success; only an exception ends Run otherwise.
    RunService(m_settings);
    return true;
}

}  // namespace tarvo::cli
