#pragma once

#include <vector>

#include "tools/tarvo/command.h"
#include "tools/tarvo/route_drawing.h"

namespace tarvo::cli {

/// tarvo route NETWORK FROM TO [VIA...]: driving directions from FROM over
/// the vias to TO. As "optimise", the vias (two or more) are put into a
/// cheap visiting order first.
class RouteCommand : public Command {
public:
    explicit RouteCommand(bool optimiseCommand) : m_optimiseCommand(optimiseCommand), m_optimise(optimiseCommand) {}

    std::string Name() const override { return m_optimiseCommand ? "optimise" : "route"; }
    std::string Synopsis() const override;
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    std::string m_network;
    std::string m_from;
    std::string m_to;
    std::vector<std::string> m_vias;
    std::vector<std::string> m_avoid;
    bool m_shortest = false;
    const bool m_optimiseCommand;
    bool m_optimise;
    DrawingFiles m_drawing;
};

}  // namespace tarvo::cli
