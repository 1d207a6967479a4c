#include "tools/tarvo/info_command.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "tools/lookup/engine_session.h"

namespace tarvo::cli {

void InfoCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
}

bool InfoCommand::Run() {
    const EngineSession session(m_network);
    std::printf("Network %s opened; engine complete.\n", m_network.c_str());
    return true;
}

}  // namespace tarvo::cli
