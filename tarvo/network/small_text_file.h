#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tarvo {

/// The whole of a short text file of a network (the definition, the grid
/// file, the manifest), read as a regular file only: nothing when it cannot
/// be opened, is not a regular file (a FIFO or a device would block or never
/// end), is longer than `largest` bytes or cannot be read to its end.
std::optional<std::string> ReadSmallTextFile(const std::string& path, std::size_t largest);

}  // namespace tarvo
