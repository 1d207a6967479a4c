#pragma once

#include <string>

#include "tools/serve/service.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

/// tarvo serve NETWORK: the queries of the other commands as an HTTP
/// service answering JSON, for programs that do not link the engine. A fixed
/// pool of engines serves the requests; SIGTERM or SIGINT stops it after the
/// requests in flight are answered.
class ServeCommand : public Command {
public:
    std::string Name() const override { return "serve"; }
    std::string Synopsis() const override { return "Answer routes, tables, trips, isochrones and places over HTTP"; }
    void Setup(CLI::App& app) override;
    bool Run() override;

private:
    ServiceSettings m_settings;
};

}  // namespace tarvo::cli
