/*
 * Empties table rows for refilling. A derived Reset calls the base one and then clears its own
 * fields; a field left out would carry its old value into the next row.
 */
#include "tarvo/routetext/text_record.h"

namespace tarvo {

void TextRecord::Reset() {
    text.clear();
    road.clear();
    directions.clear();
    extra.clear();
    startFlag = 0;
    headingFlag = 0;
    legFlag = 0;
}

void DirectionLine::Reset() {
    TextRecord::Reset();
    distanceSoFar = 0.0f;
    legDistance = 0.0f;
    timeSoFar = 0.0f;
    legTime = 0.0f;
}

void HeaderRow::Reset() {
    TextRecord::Reset();
    distanceSoFarText.clear();
    legDistanceText.clear();
    timeSoFarText.clear();
    legTimeText.clear();
}

}  // namespace tarvo
