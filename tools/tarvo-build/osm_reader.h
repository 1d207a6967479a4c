#pragma once

#include <filesystem>
#include <stdexcept>

#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/progress_bar.h"

namespace tarvo::build {

/// Reads an OpenStreetMap extract (.osm.pbf, .osm and their compressed forms:
/// the format follows the file name) in one pass: node positions are kept in
/// an index only until the ways have taken theirs.
class OsmReader {
public:
    /// The extract is missing, unreadable or not an OpenStreetMap file.
    class xReadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// @throws xReadError naming the file and the reason.
    static OsmExtract Read(const std::filesystem::path& path, ProgressBar& progress);
};

}  // namespace tarvo::build
