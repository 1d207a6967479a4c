#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::build {

/// The names of an extract's places and roads that Windows-1252 cannot hold
/// as they are, so that the user learns which names the network shows
/// differently.
struct TransliteratedNames {
    /// How many distinct names were changed.
    std::size_t count = 0;
    /// The first few of them in name order, each "original → as written",
    /// in UTF-8.
    std::vector<std::string> examples;
};

/// At most `examples` examples are kept.
TransliteratedNames FindTransliteratedNames(const OsmExtract& extract, std::size_t examples);

}  // namespace tarvo::build
