#include "tarvo/engine/whole_file_sizes.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/network_records.h"

namespace tarvo {

namespace {

/// Nine categories of important nodes.
constexpr std::uint64_t kImportanceCategories = 9;
/// The token file's 1,024 phrases, each far shorter than a KiB; a plain
/// file of more is no token file.
constexpr std::uint64_t kLargestTokenFile = 1024 * 1024;

void CheckSize(const std::string& path, std::uint64_t largest, const char* refusal) {
    const std::optional<std::uint64_t> size = BinaryFile(path).Size();
    if (size && *size > largest) {
        throw std::logic_error(refusal + path + " holds " + std::to_string(*size) + " bytes, more than the " +
                               std::to_string(largest) + " it can hold for this network");
    }
}

}  // namespace

void CheckWholeFileSizes(const NetworkDefinition& definition, const BuiltNetwork& network) {
    const bool wide = network.Width() == NetworkWidth::kWide;
    // A narrow file's bytes are read up to node 65,535 whatever the count,
    // so a writer may have given them all.
    const std::uint64_t nodes = wide ? network.NodeCount() : std::max<std::uint64_t>(network.NodeCount(), kMaxNodes);
    const std::uint64_t number = wide ? 4 : 2;
    // A reserved word, nine counts, at most every node in each category's
    // list, then a byte for node 0 and one for every node.
    const std::uint64_t importance =
        2 + kImportanceCategories * number + kImportanceCategories * nodes * number + nodes + 1;
    CheckSize(definition.FileName(NetworkFileKind::Importance), importance, "Unable to open Importance File: ");
    CheckSize(definition.FileName(NetworkFileKind::Tokens), kLargestTokenFile, "Could not open Token file ");
}

}  // namespace tarvo
