#pragma once

#include <ctime>

#include "tarvo/routetext/route_text_result.h"
#include "tarvo/routetext/text_filter.h"
#include "tarvo/routetext/tg_text_gen.h"

namespace tarvo {

class Route;
class TreeBuild;

/// The clock readings the engine keeps of its last operation.
struct OperationTicks {
    std::clock_t& startTicks;
    std::clock_t& endTicks;
};

/// The engine's route text operation, once the engine has checked that it
/// is in working order. Borrows the open network's generator, its token
/// expander (null for a network without link text) and its tree, which must
/// outlive it.
class DirectionsTable {
public:
    DirectionsTable(TGTextGen& generator, const TextFilter* tokens, const TreeBuild& treeBuild)
        : m_generator(generator), m_tokens(tokens), m_treeBuild(treeBuild) {}

    /// Generates the route's direction lines into the result (after any
    /// lines already there) and, when generation completes, replaces the
    /// header rows by the five rows of the table head. The time factor is
    /// 1.25 when the route's own options or the tree's defaults ask for slow
    /// times, else textTimeFactor. Sets both ticks to 0 first, then to the
    /// clock around the generation. Returns 1.
    ///
    /// @throws RouteingEngine::xRouteingEngineStr("Unable to generate route
    ///         text", detail) for a text file failure;
    ///         RouteingEngine::xRouteingEngineCode("Invalid link accessed
    ///         during text generation", link) for a link without text;
    ///         RouteingEngine::xRouteingEngineCode(text, code) for a number
    ///         the network rejects; RouteingEngine::xRouteingEngine("Out of
    ///         memory generating route text"); RouteingEngine::xRouteingEngine(
    ///         text) for any other logic error ("Route is invalid", "Invalid
    ///         token ID", ...).
    int Write(const Route& route, float textTimeFactor, RouteTextResult& result, OperationTicks ticks);

private:
    TGTextGen& m_generator;
    const TextFilter* m_tokens;
    const TreeBuild& m_treeBuild;
};

}  // namespace tarvo
