/*
 * Runs the text generator over one route and fills a result with its direction lines and then with
 * the head of the table. The generator is given the route and the time factor before it generates,
 * and the clock is read on both sides of the work. The failures listed in Write leave it as the
 * engine's own exception types, with the detail or code kept where there is one.
 */
#include "tarvo/engine/directions_table.h"

#include <new>

#include "tarvo/engine/routeing_engine.h"
#include "tarvo/platform/xalloc.h"
#include "tarvo/routetext/route_text_output.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

constexpr float kSlowTimeFactor = 1.25f;

// Clearing first keeps the head at five rows when the same result is used twice: the start, a
// blank, two heading rows, a blank.
void AppendHeaderRows(const TGTextGen& generator, const Route& route, std::vector<HeaderRow>& rows) {
    rows.clear();
    HeaderRow from;
    from.startFlag = 1;
    from.text = "From: " + generator.StartDescription(route.GetStart());
    rows.push_back(from);
    rows.emplace_back();

    HeaderRow accumulated;
    accumulated.headingFlag = 1;
    accumulated.distanceSoFarText = "Acc";
    accumulated.legDistanceText = "Dist";
    accumulated.timeSoFarText = "Acc";
    accumulated.legTimeText = "Time";
    rows.push_back(accumulated);

    HeaderRow units;
    units.headingFlag = 1;
    units.distanceSoFarText = units.legDistanceText = route.useMiles == 1 ? "Miles" : "Km";
    units.timeSoFarText = "Time";
    units.road = "Road";
    units.directions = "Directions";
    rows.push_back(units);
    rows.emplace_back();
}

// Slow times replace the caller's factor and do not multiply it: 2.0 with slow times on gives
// 1.25. Either source can switch them on, and slowTimes of 0 in the route's own options does not
// switch off the tree's default.
float TimeFactor(const Route& route, const TreeBuild& treeBuild, float textTimeFactor) {
    const RouteOptions* own = route.Options();
    if ((own != nullptr && own->slowTimes != 0) || treeBuild.DefaultOptions().slowTimes != 0) return kSlowTimeFactor;
    return textTimeFactor;
}

}  // namespace

int DirectionsTable::Write(const Route& route, float textTimeFactor, RouteTextResult& result, OperationTicks ticks) {
    // The struct is a copy but its members are references, so these writes reach the engine's
    // readings. A failure during set-up therefore leaves zeros and not the previous operation's
    // times.
    ticks.startTicks = 0;
    ticks.endTicks = 0;
    RouteTextOutput output(result.directionLines, m_tokens);
    try {
        m_generator.SetRoute(route);
        m_generator.SetTimeFactor(TimeFactor(route, m_treeBuild, textTimeFactor));
        ticks.startTicks = std::clock();
        m_generator.Generate(output);
        // Follows Generate so that a failed generation leaves the earlier header rows as they
        // were.
        AppendHeaderRows(m_generator, route, result.headerRows);
        ticks.endTicks = std::clock();
    } catch (const TextDatabase::xTextDBMsg& error) {
        throw RouteingEngine::xRouteingEngineStr("Unable to generate route text", error.what());
    } catch (const TextDatabase::xLink& error) {
        throw RouteingEngine::xRouteingEngineCode("Invalid link accessed during text generation",
                                                  static_cast<std::int32_t>(error.Link()));
    } catch (const TGTextGen::xInvalidIDCode& error) {
        throw RouteingEngine::xRouteingEngineCode(error.what(), static_cast<std::int32_t>(error.Code()));
    } catch (const xalloc&) {
        throw RouteingEngine::xRouteingEngine("Out of memory generating route text");
    } catch (const std::bad_alloc&) {
        throw RouteingEngine::xRouteingEngine("Out of memory generating route text");
    } catch (const std::logic_error& error) {
        throw RouteingEngine::xRouteingEngine(error.what());
    }
    return 1;
}

}  // namespace tarvo
