/*
 * Opens a road network as one set of components and runs isochrones, mileage charts, routes, visit
 * orders and directions on it. Each operation goes through Prepare, which may switch to the
 * network the request names and then insists on a complete engine. Where a request carries
 * options, its avoided roads are resolved next, against the network now open, and the search
 * follows. Directions use the text generator chosen at opening, together with the clock readings
 * left by the last opening or operation. The components are built in dependency order and
 * discarded together, because later ones are given pointers to earlier ones.
 */
#include "tarvo/engine/routeing_engine.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "tarvo/engine/chart_output.h"
#include "tarvo/engine/directions_table.h"
#include "tarvo/engine/engine_components.h"
#include "tarvo/engine/engine_messages.h"
#include "tarvo/engine/manifest_check.h"
#include "tarvo/engine/network_locator.h"
#include "tarvo/engine/whole_file_sizes.h"
#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/network/node_importance.h"
#include "tarvo/platform/paths.h"
#include "tarvo/platform/xalloc.h"
#include "tarvo/routetext/coded_line_processor.h"
#include "tarvo/routetext/coded_text_gen.h"
#include "tarvo/routetext/file_text_database.h"
#include "tarvo/routetext/link_text_files_check.h"
#include "tarvo/routetext/plain_text_gen.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tarvo/routing/isochrone.h"
#include "tarvo/routing/mileage_chart.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/route_options.h"
#include "tarvo/routing/tree_build.h"
#include "tarvo/routing/visit_order_optimisation.h"

namespace tarvo {

namespace {

/// Whether anything at all, of any type, stands at the path.
bool Present(const std::string& path) {
    // The link itself is examined, not its target, so a dangling symbolic link counts as present.
    // The error code keeps the call from throwing; a path that exists but cannot be examined does
    // not give not_found and so counts as present too.
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

RouteingEngine::RouteingEngine(const std::string& networkName) : m_components(std::make_unique<EngineComponents>()) {
    // False means only that the name could not be located; an empty name or a failed opening
    // throws from within Open.
    if (!Open(networkName)) throw xRouteingEngineStr(kMsgUnableToOpenNetwork, networkName);
}

// Defined here because the header only declares EngineComponents, and the unique_ptr needs the
// complete type to delete it.
RouteingEngine::~RouteingEngine() = default;

const std::string& RouteingEngine::NetworkPath() const { return m_components->networkPath; }

// The manager belongs to the open network's components, so a pointer kept by a caller does not
// outlast a switch to another network.
GazetteerManager* RouteingEngine::Gazetteer() {
    return m_components->gazetteer ? &m_components->gazetteer->Manager() : nullptr;
}

// The text database and the token expander are not asked for: a network without link text has
// neither and is still complete.
bool RouteingEngine::IsOkay() const {
    const EngineComponents& c = *m_components;
    return c.definition && c.network && c.treeBuild && c.roads && c.textGenerator && c.gazetteer &&
           !c.networkPath.empty();
}

bool RouteingEngine::Open(const std::string& networkName) {
    if (networkName.empty()) throw xRouteingEngine(kMsgEmptyNetworkFilename);
    const auto path = LocateNetwork(networkName, m_components->networkPath);
    if (!path) return false;
    // Returning before the reset keeps the components already loaded, so requests that repeat the
    // same network name do not load it again.
    if (SameFileName(*path, m_components->networkPath)) return true;
    // Reached only once the new network is located. From here the old one is gone, so if the
    // opening fails the engine is left with no network.
    m_components->Reset();
    OpenNetwork(*path);
    return true;
}

void RouteingEngine::OpenNetwork(const std::string& path) {
    // Whatever fails, no half-opened network is left behind: the components
    // are discarded before the failure is passed on in the engine's terms.
    try {
        OpenComponents(path);
    } catch (const xRouteingEngine&) {
        // This handler must stand before the one for logic_error, its base class: there, an
        // xRouteingEngineStr would be replaced by a plain xRouteingEngine and lose its detail.
        m_components->Reset();
        throw;
    } catch (const xalloc&) {
        m_components->Reset();
        throw xRouteingEngine(kMsgOutOfMemoryOpening);
    } catch (const std::bad_alloc&) {
        m_components->Reset();
        throw xRouteingEngine(kMsgOutOfMemoryOpening);
    } catch (const std::logic_error& e) {
        m_components->Reset();
        throw xRouteingEngine(e.what());
    } catch (...) {
        m_components->Reset();
        throw;
    }
}

void RouteingEngine::OpenComponents(const std::string& path) {
    EngineComponents& c = *m_components;
    startTicks = std::clock();
    c.Reset();
    c.networkPath = path;
    c.definition = std::make_unique<NetworkDefinition>(path);
    // Done before the data files are opened, since it can change which definition stands at the
    // path.
    CompleteNetworkSwitch(*c.definition, path);
    // Read again: completing a switch that a kill cut short may have put
    // the new build's definition in place of the one read above.
    c.definition = std::make_unique<NetworkDefinition>(path);

    c.network = std::make_unique<BuiltNetwork>(c.definition->FileName(NetworkFileKind::Links),
                                               c.definition->FileName(NetworkFileKind::Nodes));
    // A failed load shows in the status, so it is tested before anything is built on the network.
    if (c.network->GetStatus() != BuiltNetwork::kLoaded) {
        // Copied first, because the reset destroys the network that is asked for the text.
        const std::string detail = c.network->ErrorText();
        c.Reset();
        throw xRouteingEngineStr(kMsgNoBuiltNetwork, detail);
    }

    try {
        c.roads = std::make_unique<RoadDatabase>(c.definition->FileName(NetworkFileKind::RoadNumbers));
        c.roads->LoadNames(c.definition->FileName(NetworkFileKind::RoadNames));
    } catch (const std::logic_error& e) {
        c.Reset();
        throw xRouteingEngineStr(kMsgNoRoadsTable, e.what());
    }

    c.treeBuild = std::make_unique<TreeBuild>(*c.network, RouteOptions{});

    CheckWholeFileSizes(*c.definition, *c.network);

    // Sized by the network's width, then handed over to the gazetteer tree, which owns it from
    // there on.
    auto importance = std::make_unique<NodeImportance>(c.network->Width());
    importance->Open(c.definition->FileName(NetworkFileKind::Importance));
    c.gazetteer = std::make_unique<GazetteerOwner>(std::make_unique<GazetteerCTree>(
        c.definition->FileName(NetworkFileKind::GazetteerData), c.definition->FileName(NetworkFileKind::GazetteerIndex),
        std::move(importance), c.network->Width()));

    try {
        // Comes after the roads, tree build and gazetteer, whose pointers the generator takes. An
        // invalid text format is a plain logic_error: it passes the handler below and becomes an
        // xRouteingEngine in OpenNetwork.
        OpenRouteText();
    } catch (const TextDatabase::xTextDBMsg& e) {
        c.Reset();
        throw xRouteingEngineStr(kMsgNoTextFiles, e.what());
    }
    CheckNetworkManifest(*c.definition);
    endTicks = std::clock();
}

void RouteingEngine::OpenRouteText() {
    EngineComponents& c = *m_components;
    GazetteerManager* gazetteer = &c.gazetteer->Manager();
    // A network without link text files still opens: its directions come
    // from the road names alone.
    try {
        c.textDatabase =
            std::make_unique<FileTextDatabase>(*c.network, c.definition->FileName(NetworkFileKind::LinkText),
                                               c.definition->FileName(NetworkFileKind::LinkTextIndex));
    } catch (const TextDatabase::xTextDBMsg& error) {
        c.textDatabase.reset();
        // Only a network without either file goes without link text: one
        // that is there but cannot be opened as a file (a folder, a device,
        // its partner missing) is damage.
        if (Present(c.definition->FileName(NetworkFileKind::LinkText)) ||
            Present(c.definition->FileName(NetworkFileKind::LinkTextIndex))) {
            // Passes the original text database error on to OpenComponents, which reports it with
            // kMsgNoTextFiles.
            throw;
        }
    }
    // Files that are there must be whole and agree with the links.
    if (c.textDatabase) {
        CheckLinkTextFiles(*c.network, c.definition->FileName(NetworkFileKind::LinkText),
                           c.definition->FileName(NetworkFileKind::LinkTextIndex));
    }
    if (!c.textDatabase) {
        // The plain generator takes the network's metric setting directly, true when Metric() is
        // 0. This branch leaves the tokens null.
        c.textGenerator = std::make_unique<PlainTextGen>(c.network.get(), c.roads.get(), gazetteer, c.treeBuild.get(),
                                                         c.definition->Metric() == 0);
    } else {
        switch (c.definition->TextFormat()) {
            case 0:
                c.textGenerator =
                    std::make_unique<TaggedTextGen>(std::make_unique<TaggedLineProcessor>(), c.network.get(),
                                                    c.roads.get(), c.textDatabase.get(), gazetteer, c.treeBuild.get());
                break;
            case 1:
                c.textGenerator =
                    std::make_unique<CodedTextGen>(std::make_unique<CodedLineProcessor>(), c.network.get(),
                                                   c.roads.get(), c.textDatabase.get(), gazetteer, c.treeBuild.get());
                break;
            default:
                throw std::logic_error(kMsgInvalidTextFormat);
        }
        c.textGenerator->SetGeneratorFlag(c.definition->GeneratorFlag());
        c.tokens = std::make_unique<TokenExpander>(c.definition->FileName(NetworkFileKind::Tokens));
    }
    // Run for whichever generator was chosen, after its flag is set.
    c.textGenerator->Prepare();
}

void RouteingEngine::Prepare(const std::string& networkName) {
    // An empty name means the network already open. If an earlier opening failed, nothing is open
    // and the check below throws.
    if (!networkName.empty() && !Open(networkName)) throw xRouteingEngineStr(kMsgUnableToOpenNetwork, networkName);
    if (!IsOkay()) throw xRouteingEngine(kMsgEngineInvalid);
}

bool RouteingEngine::MakeIsochrone(Isochrone& isochrone, std::vector<std::uint32_t>& nodes) {
    Prepare(isochrone.networkName);
    if (!isochrone.IsValid()) throw xRouteingEngine(kMsgIsochroneInvalid);
    if (isochrone.options != nullptr) ResolveAvoidedRoads(*isochrone.options);
    // Cleared so that a search that throws leaves endTicks at 0, not at the finish of an earlier
    // operation.
    startTicks = endTicks = 0;
    startTicks = std::clock();
    const bool result = m_components->treeBuild->BuildIsochrone(isochrone, nodes);
    endTicks = std::clock();
    return result;
}

bool RouteingEngine::MakeMileageChart(MileageChart& chart, const std::string& outputName) {
    Prepare(chart.networkName);
    startTicks = endTicks = 0;
    ChartOutput output(outputName);
    if (RouteOptions* options = chart.Options()) ResolveAvoidedRoads(*options);
    startTicks = std::clock();
    // Only this calculation is timed; delivering the output falls outside the readings. When it
    // returns false, Deliver is not called.
    const bool written = output.WriteBinary(*m_components->treeBuild, chart);
    endTicks = std::clock();
    if (!written) return false;
    // Metric() of 0 is passed as 1, and any other value as 0.
    return output.Deliver(chart, m_components->definition->Metric() == 0 ? 1 : 0);
}

bool RouteingEngine::CalculateRoute(Route& route) {
    Prepare(route.networkName);
    if (RouteOptions* options = route.Options()) ResolveAvoidedRoads(*options);
    startTicks = std::clock();
    const std::int32_t result = m_components->treeBuild->RouteAll(route);
    endTicks = std::clock();
    // Any result other than kNoRoute counts as success, including one for a partly calculated
    // route.
    return result != TreeBuild::kNoRoute;
}

bool RouteingEngine::OptimiseRoute(Route& route) {
    Prepare(route.networkName);
    if (RouteOptions* options = route.Options()) ResolveAvoidedRoads(*options);
    startTicks = std::clock();
    const bool result = OptimiseVisitOrder(*m_components->treeBuild, route);
    endTicks = std::clock();
    return result;
}

int RouteingEngine::MakeRouteText(const Route& route, RouteTextResult& result) {
    Prepare(route.networkName);
    EngineComponents& c = *m_components;
    // The clock is not restarted, so the readings are those of the last operation, normally the
    // route's calculation. If Prepare had to open another network, they are that opening's. The
    // token pointer is null for a network without link text.
    return DirectionsTable(*c.textGenerator, c.tokens.get(), *c.treeBuild)
        .Write(route, textTimeFactor, result, {startTicks, endTicks});
}

void RouteingEngine::ResolveAvoidedRoads(RouteOptions& options) const {
    // Callable from outside without Prepare, so it checks for itself before the roads are
    // dereferenced.
    if (!IsOkay()) throw xRouteingEngine(kMsgEngineInvalid);
    ResolveAvoidedRoadNames(options, *m_components->roads);
}

}  // namespace tarvo
