#pragma once

#include <string>

namespace tarvo::build {

/// Converts UTF-8 text to Windows-1252 bytes, the encoding of names in the
/// network files. A character outside Windows-1252 becomes its base letter
/// when it is a Latin letter with a mark the code page lacks (Ł → L, ș → s),
/// else '?'; so does a byte that is not valid UTF-8. Control characters
/// become a space, so a name never holds a NUL or a line break.
std::string ToWindows1252(const std::string& utf8);

}  // namespace tarvo::build
