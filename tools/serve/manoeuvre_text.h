#pragma once

#include <string>

#include "tools/serve/route_manoeuvres.h"

namespace tarvo::cli {

/// The English instruction for a manoeuvre, one sentence from its type,
/// modifier, exit and whole road name, worded as the route-instruction
/// clients word the same data: "Head north on Carrer Major", "Turn left
/// onto CG-1", "Make a slight right onto CG-2", "Turn left to stay on CG-3"
/// (a turn that keeps to the road), "Continue onto Avinguda Meritxell" (a
/// new name ahead), "Enter the roundabout and take the 2nd exit onto
/// CG-1", "Take the ramp on the right onto CG-2", "Arrive at Canillo". A
/// road without a name leaves out "onto ..." ("Turn left"). The text keeps
/// the name's bytes as given (the service's are Windows-1252). The
/// departure's compass point is the bearing after it in eight directions;
/// the arrival names the destination given, or none ("Arrive").
std::string ManoeuvreText(const Manoeuvre& manoeuvre, const std::string& destination);

}  // namespace tarvo::cli
