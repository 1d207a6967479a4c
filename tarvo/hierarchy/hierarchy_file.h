#pragma once

#include <string>

#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/network_stamp.h"

namespace tarvo {

/// The hierarchy file beside a network (docs/network-files.md, "Hierarchy"):
/// a 64-byte header that stamps the network it was made for, then the order
/// and the upward arcs.
///
/// Writes to a temporary file beside it and renames that over the file, so
/// that a write cut short (a full disk, a kill) leaves the old file or none.
/// @throws HierarchyError when the file cannot be written.
void WriteHierarchyFile(const std::string& path, const StoredHierarchy& hierarchy, const NetworkStamp& stamp);

/// Maps a hierarchy file made for the network with this stamp: the arrays
/// are views of the mapping, which the result keeps, and every process that
/// opens the file shares its pages. Its checksum is verified here, once.
/// The file must never be written in place while mapped (every writer
/// renames a new file over it, which leaves the mapping as it was).
/// @throws HierarchyError naming the file when it cannot be read, is not a
///         hierarchy file, was made for another network (another stamp), is
///         cut short or longer than its counts say, or fails its checksum.
/// @throws std::bad_alloc
StoredHierarchy ReadHierarchyFile(const std::string& path, const NetworkStamp& stamp);

}  // namespace tarvo
