/*
 * Judges a chart request by its rows alone, as columns are optional.
 */
#include "tarvo/routing/mileage_chart.h"

namespace tarvo {

MileageChart::MileageChart() = default;

MileageChart::~MileageChart() = default;

bool MileageChart::IsValid() const { return !rows.empty(); }

}  // namespace tarvo
