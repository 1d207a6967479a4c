#include "tarvo/routing/mileage_chart.h"

namespace tarvo {

bool MileageChart::IsValid() const { return !rows.empty(); }

}  // namespace tarvo
