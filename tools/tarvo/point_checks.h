#pragma once

#include <CLI/CLI.hpp>

namespace tarvo::cli {

/// A place name, or a "LON,LAT" pair within range.
CLI::Validator PlaceOrPoint();
/// A "LON,LAT" pair within range.
CLI::Validator Point();

}  // namespace tarvo::cli
