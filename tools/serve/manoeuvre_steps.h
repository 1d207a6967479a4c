#pragma once

#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo::cli {

struct EngineWorker;

/// The route with each leg's steps made from its manoeuvres, the same the
/// version 1 answers give: one step per manoeuvre (a roundabout's entry and
/// exit together), its instruction worded by ManoeuvreText, its road the
/// whole name of the road driven after it, its distance and duration those
/// of the stretch up to the next manoeuvre, its position the junction's
/// vertex (the leg's ends for the departure and the arrival). The arrival
/// names the leg's end stop: a place by its name, a point by its position
/// on the road as longitude and latitude. The stops are those asked, as
/// indexes of the answer's order name them. Texts stay Windows-1252.
RouteAnswer WithManoeuvreSteps(RouteAnswer answer, const std::vector<QueryStop>& stops, EngineWorker& worker);

}  // namespace tarvo::cli
