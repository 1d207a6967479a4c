#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace tarvo::cli {

/// The most limits one isochrone may have.
inline constexpr std::size_t kMostLimits = 10;

/// One limit or several separated by commas ("5" or "5,10,15"), each a
/// number from low to high, at most kMostLimits of them.
CLI::Validator LimitList(double low, double high);

/// The limits of a list LimitList accepted, smallest first, each once.
std::vector<double> ReadLimits(const std::string& list);

}  // namespace tarvo::cli
