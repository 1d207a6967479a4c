#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tarvo/network/network_records.h"
#include "tools/netwriter/network_description.h"

namespace tarvo::netwriter {

/// Writes the network's definition, node, link, road names, road numbers map,
/// importance and gazetteer files, and its geometry file when the description
/// has link shapes (an old geometry file is removed when it has none). `definitionPath` names the definition file; the
/// other files take its directory, base name and extension case.
///
/// Links are grouped by their start node, keeping their given order, and each
/// node's banned-turn records are written before its ordinary links so that a
/// ban acts on the turn it names.
///
/// @throws std::runtime_error when a file cannot be written or the network
///         exceeds the format's limits.
void WriteNetwork(const NetworkDescription& network, const std::filesystem::path& definitionPath);

/// The node and link records as the engine holds them in memory (records 0
/// included), and the link record number of each of the description's links.
struct NetworkRecords {
    std::vector<NodeRecord> nodes;
    std::vector<LinkRecord> links;
    std::vector<std::uint32_t> linkNumbers;
};
/// @throws std::runtime_error when the network exceeds the limits of its width.
NetworkRecords RecordsOf(const NetworkDescription& network);

/// The bytes of one file of the network in its width, for tests that corrupt them.
std::string NodeFileBytes(const NetworkDescription& network);
std::string LinkFileBytes(const NetworkDescription& network);

/// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

/// The path of one of the network's files beside the definition file, with
/// the extension in the definition's letter case ("NOD", "LNK", ...).
std::filesystem::path SiblingFile(const std::filesystem::path& definitionPath, const std::string& extension);

}  // namespace tarvo::netwriter
