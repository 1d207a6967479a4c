#pragma once

#include <string>

namespace tarvo::output {

/// What stands at the path an output is to be written to, and the few
/// steps of the operating system a replaced file takes. Every step gives
/// errno's value on failure and 0 on success.
enum class TargetKind {
    kMissing,  ///< nothing: the file will be made
    kRegular,  ///< a regular file, not a link: it will be replaced whole
    kFolder,   ///< a folder (or a link to one): never written
    kOther,    ///< a link, a device, a FIFO, a socket: written in place, never removed
};

TargetKind KindOf(const std::string& path);
/// 0 when this process may write to the existing file.
int WritePermission(const std::string& path);
/// Creates a file that was not there (exclusively, so a file of someone
/// else's is never taken over); EEXIST when there was one.
int CreateNew(const std::string& path);
/// Flushes the file's bytes to the disk.
int FlushToDisk(const std::string& path);
/// Renames from over to, in one step.
int MoveOver(const std::string& from, const std::string& to);

}  // namespace tarvo::output
