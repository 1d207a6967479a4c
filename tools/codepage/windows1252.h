#pragma once

#include <string>

namespace tarvo::codepage {

/// Converts UTF-8 text to Windows-1252 bytes, the encoding of names in the
/// network files. A character outside Windows-1252 becomes its base letter
/// when it is a Latin letter with a mark the code page lacks (Ł → L, ș → s),
/// else '?'; so does a byte that is not valid UTF-8. Control characters
/// become a space, so a name never holds a NUL or a line break.
std::string ToWindows1252(const std::string& utf8);

/// Converts Windows-1252 bytes from the network files to UTF-8 for display;
/// the five bytes the code page leaves unassigned become '?'.
std::string FromWindows1252(const std::string& bytes);

}  // namespace tarvo::codepage
