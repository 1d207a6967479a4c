#pragma once

#include <string>

#include "tools/drawing/drawing.h"
#include "tools/drawing/network_map.h"

namespace tarvo::cli {

/// Draws every link of the network in grey along its shape, the drawing over
/// it, and a scale bar, as an SVG picture.
/// The file replaces what was there only once it is whole (output::ReplacedFile).
/// @throws output::OutputError when the file cannot be written.
void WriteSvg(const NetworkMap& map, const Drawing& drawing, const std::string& fileName);

}  // namespace tarvo::cli
