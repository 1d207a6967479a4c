#pragma once

#include <string>

namespace tarvo::cli {

/// Names in a network are Windows-1252 bytes; the terminal speaks UTF-8.
std::string FromWindows1252(const std::string& bytes);
/// UTF-8 input as Windows-1252 bytes; characters the code page lacks
/// become '?'.
std::string ToWindows1252(const std::string& utf8);

}  // namespace tarvo::cli
