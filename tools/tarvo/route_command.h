#pragma once

#include <vector>

#include "tools/tarvo/command.h"
#include "tools/tarvo/drawing_files.h"
#include "tools/tarvo/json_output.h"

namespace tarvo::cli {

/// tarvo route NETWORK FROM TO [VIA...]: driving directions from FROM over
/// the vias to TO. As "optimise", the vias (two or more) are put into a
/// cheap visiting order first. Each stop is a place name or a point on the
/// map (LON,LAT), given in place or with --from, --to and --via; a route
/// with a point in it starts or ends on the nearest road.
class RouteCommand : public Command {
public:
    explicit RouteCommand(bool optimiseCommand) : m_optimiseCommand(optimiseCommand), m_optimise(optimiseCommand) {}

    std::string Name() const override { return m_optimiseCommand ? "optimise" : "route"; }
    std::string Synopsis() const override;
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    /// FROM, the vias in the order given, then TO.
    std::vector<std::string> Stops() const;
    void RouteBetweenPlaces(const std::vector<std::string>& stops);
    void RouteThroughPoints(const std::vector<std::string>& stops);

    std::string m_network;
    std::string m_from;
    std::string m_to;
    std::vector<std::string> m_vias;
    std::string m_fromOption;
    std::string m_toOption;
    std::vector<std::string> m_viaOptions;
    double m_snapLimit = 1000.0;
    std::vector<std::string> m_avoid;
    /// --closed LINK,... and --time LINK:SECONDS,..., as typed.
    std::vector<std::string> m_closed;
    std::vector<std::string> m_times;
    bool m_shortest = false;
    const bool m_optimiseCommand;
    bool m_optimise;
    DrawingFiles m_drawing;
    JsonOutput m_json;
};

}  // namespace tarvo::cli
