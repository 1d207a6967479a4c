#pragma once

#include <cstddef>

#include "tools/tarvo/command.h"
#include "tools/tarvo/json_output.h"

namespace tarvo::cli {

/// tarvo places NETWORK NAME [COUNT]: the places whose name starts like NAME,
/// in the gazetteer's order.
class PlacesCommand : public Command {
public:
    std::string Name() const override { return "places"; }
    std::string Synopsis() const override { return "List the places whose name starts like NAME"; }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    std::string m_network;
    std::string m_name;
    std::size_t m_count = 10;
    JsonOutput m_json;
};

}  // namespace tarvo::cli
