#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tarvo/engine/route_queries.h"

namespace tarvo {
class BuiltNetwork;
class NetworkGeometry;
}  // namespace tarvo

namespace tarvo::cli {

class LinkRoadNames;

/// One manoeuvre of a leg and the stretch driven up to the next, as data: a
/// client words it in its own language.
struct Manoeuvre {
    /// depart, turn, continue, new name, roundabout, on ramp, off ramp,
    /// merge, arrive.
    std::string type;
    /// straight, slight right, right, sharp right, uturn, and the same to
    /// the left; empty for depart and arrive.
    std::string modifier;
    unsigned exit = 0;  ///< for a roundabout: the exit taken, 1 for the first passed
    LatLon location;    ///< the junction's vertex, or the leg's ends
    /// Degrees clockwise from north, 0 to 359, of the road arriving and the
    /// road leaving over some 20 m each; 0 before a departure and after an
    /// arrival.
    double bearingBefore = 0.0;
    double bearingAfter = 0.0;
    /// Where the stretch lies in the leg's line: points first to last.
    std::size_t firstPoint = 0;
    std::size_t lastPoint = 0;
    double metres = 0.0;   ///< along the line
    double seconds = 0.0;  ///< the links' times, the leg's total shared out by them
    /// The road driven after the manoeuvre, as the road column labels it
    /// and by its whole name (Windows-1252); empty for none.
    std::string road;
    std::string name;
};

/// The manoeuvres of a leg, from its line, its links and the network's link
/// records: at each junction the turn angle between the bearings of the
/// road before and after the junction's vertex, the road's name and the
/// other roads leaving there (a change of the road's label is a new name).
/// A junction where the route keeps to its road
/// and goes on ahead, bends where nothing else leaves, or curves by less
/// than 60 degrees where no other road goes more nearly ahead, is no
/// manoeuvre.
/// A roundabout, which the network holds as one link from its entry to each
/// exit, is one manoeuvre: its exit number is the rank of that link's
/// length among the roundabout links leaving the entry; round a ring held
/// as drawn, the count of ring nodes passed where a road leads out. The
/// first
/// manoeuvre departs, the last arrives.
std::vector<Manoeuvre> LegManoeuvres(const RouteLeg& leg, const BuiltNetwork& network, const NetworkGeometry& geometry,
                                     LinkRoadNames& roads);

/// The seconds of each segment of the leg's line (between its points i and
/// i + 1), the links' times shared out by metres and scaled to the leg's
/// total.
std::vector<double> SegmentSeconds(const RouteLeg& leg, const BuiltNetwork& network, const NetworkGeometry& geometry);

/// Metres on the sphere between two points.
double Metres(LatLon a, LatLon b);

}  // namespace tarvo::cli
