#pragma once

#include <string>

#include "tools/tarvo/command.h"
#include "tools/tarvo/json_output.h"
#include "tools/tarvo/route_drawing.h"

namespace tarvo::cli {

/// tarvo isochrone NETWORK PLACE LIMIT[,LIMIT...]: the junctions reached
/// from PLACE within each LIMIT minutes, or within each LIMIT of the
/// network's distance unit.
class IsochroneCommand : public Command {
public:
    std::string Name() const override { return "isochrone"; }
    std::string Synopsis() const override {
        return "Count and draw the junctions within a time or distance of a place";
    }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    std::string m_network;
    std::string m_place;
    std::string m_limits;
    bool m_byDistance = false;
    DrawingFiles m_drawing;
    JsonOutput m_json;
};

}  // namespace tarvo::cli
