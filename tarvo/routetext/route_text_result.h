#pragma once

#include <vector>

#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routetext/text_record.h"

namespace tarvo {

/// The directions of a route as a table, owned by the caller of the route
/// text operation: header rows (the start place and the column headings) and
/// direction lines, each in order. The columns are accumulated distance, leg
/// distance, accumulated time, leg time, road and directions.
class TARVO_API RouteTextResult {
public:
    std::vector<HeaderRow> headerRows;
    std::vector<DirectionLine> directionLines;
};

}  // namespace tarvo
