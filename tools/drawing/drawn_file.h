#pragma once

#include <fstream>
#include <string>

namespace tarvo::cli {

/// A GeoJSON file or SVG picture opened for writing, in text mode.
/// @throws std::runtime_error "cannot create the KIND FILE: REASON".
std::ofstream CreatedFile(const std::string& fileName, const std::string& kind);
/// Closes the file written.
/// @throws std::runtime_error "cannot write the KIND FILE: REASON" when what
///         was written did not all reach it.
void FinishFile(std::ofstream& out, const std::string& fileName, const std::string& kind);

}  // namespace tarvo::cli
