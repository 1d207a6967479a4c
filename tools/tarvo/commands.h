#pragma once

#include <string>
#include <vector>

namespace tarvo::cli {

// Each command takes its arguments after the command word and returns the
// program's exit status: 0 done, 1 failed, 2 bad arguments.
int RunInfo(const std::vector<std::string>& args);
int RunPlaces(const std::vector<std::string>& args);
int RunRoute(const std::vector<std::string>& args);
int RunIsochrone(const std::vector<std::string>& args);
int RunChart(const std::vector<std::string>& args);
/// A route whose via places are put into a cheap visiting order first.
int RunOptimise(const std::vector<std::string>& args);

}  // namespace tarvo::cli
