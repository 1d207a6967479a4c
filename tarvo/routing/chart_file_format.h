#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace tarvo {

class Place;

/// The binary chart file, all numbers little-endian:
///   row count R (4 bytes), column count C (4 bytes),
///   C column label records,
///   R row blocks: the row's label record, then C cells of 8 bytes each
///   (distance, then time, 4 bytes each, in tenths).
namespace chart_file {

inline constexpr std::size_t kHeaderSize = 8;
/// A label record: the label cut to kLabelLength characters, padded with
/// zero bytes; its last byte is always 0.
inline constexpr std::size_t kLabelSize = 42;
inline constexpr std::size_t kLabelLength = kLabelSize - 1;
inline constexpr std::size_t kCellSize = 8;

using LabelRecord = std::array<char, kLabelSize>;

/// "name, region" of the place, cut and padded to a label record.
LabelRecord MakeLabelRecord(const Place& place);
/// The text of a label record: its bytes up to the first zero, at most
/// kLabelLength of them.
std::string LabelText(const char* record);

}  // namespace chart_file
}  // namespace tarvo
