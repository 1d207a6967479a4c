#pragma once

#include <string>

namespace tarvo {

class BuiltNetwork;

/// Checks, when a network opens, that its link text index belongs to its
/// links and points inside its link text file: one entry for each link
/// record (record 0 included), every entry's offset before the text
/// file's end, and the text file no longer than the index can reach. A truncated, padded or foreign index, or a
/// truncated text file, is refused then rather than as error lines in the directions.
/// @throws TextDatabase::xTextDBMsg naming the file and the fault.
void CheckLinkTextFiles(const BuiltNetwork& network, const std::string& textFileName, const std::string& indexFileName);

}  // namespace tarvo
