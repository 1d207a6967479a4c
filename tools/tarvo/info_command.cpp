/*
 * Checks a network in two stages: first its files against the manifest, if there is one, then by
 * opening the engine on it. Failures leave Run as exceptions, so it returns true whenever it
 * returns.
 */
#include "tools/tarvo/info_command.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "tarvo/engine/query_hierarchy.h"
#include "tarvo/engine/route_queries.h"
#include "tarvo/network/network_definition.h"
#include "tarvo/network/network_manifest.h"
#include "tools/lookup/engine_session.h"
#include "tools/tarvo/command.h"

namespace tarvo::cli {

void InfoCommand::Setup(CLI::App& app) {
    app.add_option("NETWORK", m_network, "The network's definition file (.NET)")->required();
}

bool InfoCommand::Run() {
    // Every file the manifest lists, checked as the engine will check it.
    std::optional<NetworkManifest> manifest;
    // Stays true when the definition was read but gave no manifest, which keeps that case apart
    // from a definition that could not be read.
    bool defined = true;
    try {
        manifest = NetworkManifest::Read(NetworkDefinition(m_network).FileName(NetworkFileKind::Manifest));
    } catch (const NetworkManifest::xManifestError& error) {
        throw CommandError("cannot open the network " + m_network + ": " + error.what());
    } catch (const std::logic_error&) {
        // No definition to read: opening the network below says so.
        defined = false;
    }
    bool whole = true;
    if (manifest) {
        const std::size_t separator = m_network.find_last_of("/\\");
        // The folder keeps its separator, so its length is also where the file name starts:
        // "maps/uk.NET" splits into "maps/" and "uk.NET". Without a separator the folder is empty
        // and the name is the whole path.
        const std::string folder = separator == std::string::npos ? "" : m_network.substr(0, separator + 1);
        std::printf("Files of build %s:\n", manifest->Stamp().c_str());
        const std::string name = m_network.substr(folder.size());
        for (const NetworkManifest::FileCheck& check : manifest->CheckCompletingSwitch(folder, name)) {
            const bool good = check.verdict == NetworkManifest::FileCheck::Verdict::kGood;
            std::printf("  %s: %s\n", check.path.c_str(),
                        good ? (std::to_string(check.size) + " bytes, checksum good").c_str() : check.problem.c_str());
            // One bad file does not end the loop, so the whole list is printed before the command
            // fails.
            whole = whole && good;
        }
    } else if (defined) {
        std::printf("No manifest: the files are checked as the engine opens them.\n");
    }
    if (!whole)
        throw CommandError("the network " + m_network + " is damaged: the files above do not match its manifest");
    const EngineSession session(m_network);
    std::printf("Network %s opened; engine complete.\n", m_network.c_str());
    std::printf("%s\n", RouteQueries::HierarchyOf(session.Engine())->Summary().c_str());
    return true;
}

}  // namespace tarvo::cli
