#pragma once

#include <string>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routing/route_base.h"

namespace tarvo {

/// A request for the distance, time or money cost between every row place
/// and every column place. Its options, network, unit and money rates are
/// those of RouteBase; it owns copies of its places.
class TARVO_API MileageChart : public RouteBase {
public:
    // Out of line, so that a host making a chart calls into the library
    // rather than needing the class's virtual table itself.
    MileageChart();
    ~MileageChart() override;

    /// True when there is at least one row place.
    bool IsValid() const override;

    /// The places the chart's columns stand for: `columns`, or `rows` when
    /// no columns are given (a square chart).
    const std::vector<Place>& ColumnPlaces() const { return columns.empty() ? rows : columns; }

    std::vector<Place> rows;
    /// When empty, the rows serve as the columns too.
    std::vector<Place> columns;
    /// The tables wanted in comma-separated output, one letter each, in
    /// order: "D" distance, "T" time, "C" cost; case does not matter and
    /// other letters are ignored.
    std::string RequireColumn;
};

}  // namespace tarvo
