#pragma once

#include <string>

namespace tarvo {

/// Full path of the host program (the executable that loaded the library,
/// not the library itself); empty when it cannot be read.
std::string ProgramPath();

/// The host program's directory with a trailing separator; "/" ("\\" on
/// Windows) when the program path has no directory part, empty when the
/// program path cannot be read.
std::string ProgramDirectory();

/// Text number id of the host program's string table, at most 255
/// characters; empty when the table or the entry is missing. On Windows the
/// table is the program's own string table resource. Elsewhere it is a text
/// file beside the program, named after it with ".strings" appended: one
/// entry per line, a decimal id, one blank or tab, the text to the end of the
/// line; lines starting with '#' are comments.
std::string HostString(unsigned id);

#ifndef _WIN32
/// The same lookup in a named table file (the host program's is one case).
std::string StringTableEntry(const std::string& tableFile, unsigned id);
#endif

}  // namespace tarvo
