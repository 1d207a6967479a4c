#include "tools/tarvo-prepare/prepare_command.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "tarvo/hierarchy/hierarchy_file.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/network_stamp.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"
#include "tools/netwriter/network_writer.h"
#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::prepare {

PrepareCommand::PrepareCommand(std::filesystem::path definition, bool quiet)
    : m_definition(std::move(definition)), m_quiet(quiet) {
    // As the engine finds a network: a name without an extension is tried
    // as name.NET, then name.net.
    if (m_definition.has_extension()) return;
    std::filesystem::path lower = m_definition;
    m_definition += ".NET";
    lower += ".net";
    if (!std::filesystem::exists(m_definition) && std::filesystem::exists(lower)) m_definition = lower;
}

bool PrepareCommand::Run() const {
    const auto started = std::chrono::steady_clock::now();
    build::ProgressBar progress(stderr, m_quiet);
    try {
        const NetworkDefinition definition(m_definition.string());
        progress.Phase("reading the network");
        const BuiltNetwork network(definition.FileName(NetworkFileKind::Links),
                                   definition.FileName(NetworkFileKind::Nodes));
        if (network.GetStatus() != BuiltNetwork::kLoaded) {
            throw std::runtime_error(m_definition.string() + ": the network does not load (status " +
                                     std::to_string(network.GetStatus()) + ")");
        }
        progress.Phase("turns");
        const TurnGraph turns(network);
        StoredHierarchy stored = PrepareHierarchy(
            network, turns, [&](const std::string& name) { progress.Phase(name); },
            [&](double done) { progress.Advance(done); });
        progress.Phase("check");
        const std::filesystem::path file = netwriter::SiblingFile(m_definition, "CCH");
        const HierarchyTopology topology(network, turns, std::move(stored), file.string());
        progress.Phase("writing");
        WriteHierarchyFile(file.string(), topology.Stored(), NetworkStamp::Of(network));
        progress.Finish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%s: %u links, %u turns, %u arcs in %.1f s\n", file.string().c_str(), network.LinkCount(),
                    turns.TurnCount(), topology.ArcCount(), seconds);
    } catch (const std::bad_alloc&) {
        progress.Stop();
        std::fprintf(stderr, "tarvo-prepare: out of memory\n");
        return false;
    } catch (const std::exception& error) {
        progress.Stop();
        std::fprintf(stderr, "tarvo-prepare: %s\n", error.what());
        return false;
    }
    return true;
}

}  // namespace tarvo::prepare
