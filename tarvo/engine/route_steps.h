#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo {

class RouteTextResult;

/// A stretch of a route that the route text counts with one distance: a
/// link, the part of a link between a point on the map and a junction, or a
/// place's access leg.
struct RoutePiece {
    std::uint32_t tenths = 0;  ///< the distance the route text adds for it, in tenths of the network's unit
    double metres = 0.0;       ///< along its shape
    double seconds = 0.0;      ///< its link's time, or a partial link's share of it by metres
    LatLon start;              ///< where it begins: the vertex of the junction it leaves, or the stop
    /// It ends at a junction where the route text may add its distance to
    /// the next link's line instead of writing a line of its own.
    bool folds = false;
    std::size_t leg = 0;  ///< the leg it belongs to
};

/// The steps of each leg, read from the directions table of a route whose
/// sections are the pieces' links (and access legs) in order: each
/// instruction row with the row of numbers that follows it. A step covers
/// the pieces from its manoeuvre to its numbers' row: its metres and seconds
/// are theirs, its position the start of its first piece (the junction's
/// vertex). Rows are matched to pieces by the route text's distance so far.
/// Rows that name one of `hidden` (the made-up names of points on the map)
/// are left out; so are the sections' totals, which the legs carry.
/// Placeholders never reach a step: a node without a place, the
/// unclassified road of an access leg, a label's trailing comma.
std::vector<std::vector<RouteStep>> StepsAlong(const RouteTextResult& text, const std::vector<RoutePiece>& pieces,
                                               std::size_t legCount, const std::vector<std::string>& hidden);

/// Adds the arrival step, "Arrive at" and the stop's name (Windows-1252),
/// at the end of a leg, where the leg's line ends. The route text names a
/// place off the network on its last row but says nothing of one on a node
/// nor of a point, and no link's text can: a link does not know that it
/// ends a route. The stop is known here.
void AddArrival(RouteLeg& leg, const std::string& name);

/// Whether a row of directions is a section's totals ("Section time ...",
/// "Section cost ...").
bool IsSectionTotals(const std::string& text);

/// Appends a course to a line, without repeating the point where they meet.
void AppendCourse(std::vector<LatLon>& line, const std::vector<LatLon>& course);

/// A point's name in the directions: its position, as a reader would type
/// it back (longitude, latitude, six decimals each).
std::string PointName(LatLon point);

/// The first part of the line, up to a share (0 to 1) of its length.
std::vector<LatLon> LineStart(const std::vector<LatLon>& line, double share);

}  // namespace tarvo
