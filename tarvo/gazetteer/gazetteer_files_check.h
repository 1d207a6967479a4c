#pragma once

#include <cstdint>
#include <string>

#include "tarvo/network/network_records.h"

namespace tarvo {

/// Checks, when a gazetteer opens and before its data is read, that the
/// data file and its index agree: the data file is a whole number of place
/// records, no larger than its 32-bit offsets reach; the name index and the
/// node index each hold one entry for every place; and every entry points
/// at the start of a place record inside the data file. A truncated data
/// file, or an index of other data, is refused then instead of leaving some
/// places unfindable. An index that cannot be loaded is refused with its
/// keyed-index code.
/// @throws std::logic_error "Unable to open Gazetteer Data File: " or
///         "Unable to open Gazetteer Index File: " with the file and the
///         fault.
void CheckGazetteerFiles(std::uint64_t dataSize, const std::string& dataFileName, const std::string& indexFileName,
                         NetworkWidth width);

}  // namespace tarvo
