#pragma once

#include "tarvo/network/built_network.h"
#include "tarvo/network/network_definition.h"

namespace tarvo {

/// Refuses, before they are read, the files that opening reads whole when
/// they are far larger than the network can have: the node importance file
/// (its counts, its node lists and one byte per node) and the token file
/// (1,024 phrases). A 3 GB sparse file in either place would otherwise be
/// read into memory before anything said it was wrong. A file that is not
/// there is left to its reader, which says so in its own words.
/// @throws std::logic_error naming the file, its size and its limit.
void CheckWholeFileSizes(const NetworkDefinition& definition, const BuiltNetwork& network);

}  // namespace tarvo
