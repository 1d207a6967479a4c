#pragma once

#include <string>

#include "tools/tarvo/command.h"
#include "tools/tarvo/json_output.h"

namespace tarvo::cli {

/// tarvo nearest NETWORK LON,LAT: the nearest point of a road, the road and
/// how far away it is.
class NearestCommand : public Command {
public:
    std::string Name() const override { return "nearest"; }
    std::string Synopsis() const override { return "The point of the nearest road to LON,LAT"; }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    std::string m_network;
    std::string m_point;
    double m_limit = 1000.0;
    JsonOutput m_json;
};

}  // namespace tarvo::cli
