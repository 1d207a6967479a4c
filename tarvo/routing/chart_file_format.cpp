/*
 * Converts a place to the chart file's fixed-size label record, and a record back to text.
 */
#include "tarvo/routing/chart_file_format.h"

#include <algorithm>
#include <cstring>

#include "tarvo/gazetteer/place.h"

namespace tarvo::chart_file {

LabelRecord MakeLabelRecord(const Place& place) {
    const std::string label = place.name + ", " + place.region;
    LabelRecord record{};
    // The record starts zeroed and at most 41 of its 42 bytes are copied, so a terminator remains.
    std::copy_n(label.data(), std::min(label.size(), kLabelLength), record.data());
    return record;
}

std::string LabelText(const char* record) {
    const void* end = std::memchr(record, '\0', kLabelLength);
    return std::string(record, end != nullptr ? static_cast<const char*>(end) : record + kLabelLength);
}

}  // namespace tarvo::chart_file
