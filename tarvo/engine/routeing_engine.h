#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

struct EngineComponents;
class GazetteerManager;
class Isochrone;
class MileageChart;
class Route;
class RouteOptions;
class RouteTextResult;

/// The object behind an engine handle. It owns every component of one opened
/// road network, opens them in one fixed order, re-opens them when an
/// operation names another network, and discards them all together when
/// anything fails, so no half-opened network survives.
///
/// @throws RouteingEngine::xRouteingEngine (or a derived class) from the
///         constructor and every operation; xalloc is turned into
///         xRouteingEngine("Out of memory opening the Routeing Network").
class TARVO_API RouteingEngine {
public:
    class TARVO_API xRouteingEngine : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };
    class TARVO_API xRouteingEngineCode : public xRouteingEngine {
    public:
        xRouteingEngineCode(const std::string& text, std::int32_t code) : xRouteingEngine(text), m_code(code) {}
        std::int32_t Code() const { return m_code; }

    private:
        std::int32_t m_code;
    };
    class TARVO_API xRouteingEngineStr : public xRouteingEngine {
    public:
        xRouteingEngineStr(const std::string& text, const std::string& detail)
            : xRouteingEngine(text), m_detail(detail) {}
        const std::string& Detail() const { return m_detail; }

    private:
        std::string m_detail;
    };

    /// Locates and opens the network.
    /// @throws xRouteingEngineStr("Unable to open routeing network", name)
    ///         when it cannot be found, or what opening throws.
    explicit RouteingEngine(const std::string& networkName);
    virtual ~RouteingEngine();
    RouteingEngine(const RouteingEngine&) = delete;
    RouteingEngine& operator=(const RouteingEngine&) = delete;

    /// Appends to `nodes` (without duplicates) every node reachable from the
    /// request's place within its time or distance limit. The search runs on
    /// a copy of the options (the request's, or else those in force) with the
    /// isochrone's cost mode, so no options object changes.
    /// @throws xRouteingEngine("Isochrone is invalid") for a request without
    ///         a usable place or with a limit of 0, and as CalculateRoute.
    virtual bool MakeIsochrone(Isochrone& isochrone, std::vector<std::uint32_t>& nodes);
    /// Writes the chart between its row and column places: the binary chart
    /// file (".BIN"), or comma-separated tables (".CSV") of the letters in
    /// RequireColumn. False when a row place cannot start a search, and for
    /// ".DIF" (the binary file is left beside the output name).
    /// @throws xRouteingEngineStr for files that cannot be made or read and
    ///         unknown extensions; xRouteingEngine when RequireColumn is
    ///         empty (it then holds "T"); and as CalculateRoute.
    virtual bool MakeMileageChart(MileageChart& chart, const std::string& outputName);
    /// Calculates every section of the route (re-opening the route's network
    /// first when it names one). False only when no section could be
    /// calculated; a partly calculated route counts as calculated.
    /// @throws xRouteingEngineStr when the route's network cannot be found,
    ///         xRouteingEngine("Routeing Engine is invalid") when the engine
    ///         is incomplete. Other errors of the route reach the caller as
    ///         they are.
    virtual bool CalculateRoute(Route& route);
    /// Reorders the route's 2 to 18 via places into a cheap visiting order
    /// and recalculates it. False, with the route unchanged, for other counts
    /// or a route that does not calculate; false after the rebuild when a
    /// section then fails. The rebuild drops the route's options and rates.
    /// The order found is never dearer than the order given; when the search
    /// finds nothing cheaper, the route is rebuilt in the order given.
    virtual bool OptimiseRoute(Route& route);
    /// Writes the calculated route's directions into the result: direction
    /// lines after any already there, then the five header rows. Returns 1.
    /// @throws xRouteingEngine and its derived classes, as CalculateRoute
    ///         does, and for every failure of the text files or the route.
    virtual int MakeRouteText(const Route& route, RouteTextResult& result);

    /// True when every required component is present.
    bool IsOkay() const;
    /// Opens the named network unless it is the one open already. False when
    /// the name cannot be located; the open network then stays open.
    bool Open(const std::string& networkName);
    /// Gives avoided roads named without a number their road number.
    void ResolveAvoidedRoads(RouteOptions& options) const;

    /// Full path of the open network's definition file; empty when closed.
    const std::string& NetworkPath() const;

    /// Processor-clock readings taken when the last open or operation started
    /// and finished; only the engine writes them.
    std::clock_t startTicks = 0;
    std::clock_t endTicks = 0;
    /// Handed to route text as the factor for the times it writes.
    float textTimeFactor = 1.0f;

    /// The open network's gazetteer, for the C interface's place lookups;
    /// null while none is open.
    GazetteerManager* Gazetteer();

    /// The components of the open network, for the engine's own tests.
    EngineComponents& Components() { return *m_components; }

private:
    void OpenNetwork(const std::string& path);
    void OpenComponents(const std::string& path);
    void OpenRouteText();
    /// The preamble every calculation runs: re-open a named network, then
    /// insist on a complete engine.
    void Prepare(const std::string& networkName);

    std::unique_ptr<EngineComponents> m_components;
};

}  // namespace tarvo
