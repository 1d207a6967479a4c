#pragma once

#include "tools/tarvo/command.h"

namespace tarvo::cli {

/// tarvo info NETWORK: opens the network and says that it is complete.
class InfoCommand : public Command {
public:
    std::string Name() const override { return "info"; }
    std::string Synopsis() const override { return "Open a network and check that all its files are there"; }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    std::string m_network;
};

}  // namespace tarvo::cli
