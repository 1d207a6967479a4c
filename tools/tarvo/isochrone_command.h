#pragma once

#include <string>
#include <vector>

#include "tools/tarvo/command.h"
#include "tools/tarvo/drawing_files.h"
#include "tools/tarvo/json_output.h"

namespace tarvo::cli {

class EngineSession;

/// tarvo isochrone NETWORK START LIMIT[,LIMIT...]: the junctions reached
/// from START (a place or a point on the map) within each LIMIT minutes, or
/// within each LIMIT of the network's distance unit; as JSON, with polygons
/// that cover the roads reached.
class IsochroneCommand : public Command {
public:
    std::string Name() const override { return "isochrone"; }
    std::string Synopsis() const override {
        return "Count and draw the junctions within a time or distance of a place";
    }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    /// Through the queries, which start from points too and give the roads
    /// reached for the polygons.
    void RunQuery(const EngineSession& session, const std::vector<double>& limits, const char* unit) const;

    std::string m_network;
    std::string m_place;
    std::string m_limits;
    bool m_byDistance = false;
    DrawingFiles m_drawing;
    JsonOutput m_json;
};

}  // namespace tarvo::cli
