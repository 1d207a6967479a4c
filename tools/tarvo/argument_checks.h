#pragma once

#include <CLI/CLI.hpp>

namespace tarvo::cli {

/// A place name with a letter or digit to look it up by: an empty or blank
/// name would otherwise land on the first place of the gazetteer.
CLI::Validator PlaceName();

/// A number from low to high; words, trailing letters and numbers out of
/// range are refused with the range in the message.
CLI::Validator NumberBetween(double low, double high);
/// The same for a whole number.
CLI::Validator WholeNumberBetween(long low, long high);

/// A tile server's address template: http:// or https://, with {z}, {x}
/// and {y} in it.
CLI::Validator TileAddress();

/// Chart tables: one or more of the letters D, T and C, in any case.
CLI::Validator ChartColumns();

/// A chart output name ending in .csv or .bin, in any case.
CLI::Validator ChartOutputName();

}  // namespace tarvo::cli
