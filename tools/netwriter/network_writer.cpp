/*
 * Turns a description into the network's files, building each file's bytes in memory before
 * opening it. RecordsOf checks the limits and flattens nodes, bans and links into two record
 * arrays. NodeFileBytes and LinkFileBytes each call it afresh, so the first-link numbers in the
 * one fit the record order in the other as long as the description does not change in between. The
 * name, number and importance files are made straight from the description. WriteNetwork writes
 * the definition first, and an exception later on leaves the files already written in place.
 */
#include "tools/netwriter/network_writer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "tarvo/network/little_endian.h"
#include "tarvo/network/network_records.h"
#include "tarvo/network/road_entry.h"
#include "tools/netwriter/file_error.h"
#include "tools/netwriter/link_shape_writer.h"

namespace tarvo::netwriter {

namespace {

// The header is 256 bytes: the mark and the four-character type fill the first 8, zeros follow up
// to 128, the two counts stand at 128 and 132, and the rest is zero. Taking the type as an array
// of five makes a literal of another length fail to compile.
std::string Header(const char (&type)[5], std::uint32_t nodeCount, std::uint32_t linkCount) {
    std::string bytes = "QHT ";
    bytes.append(type, 4);
    bytes.resize(128, '\0');
    AppendLittle32(bytes, nodeCount);
    AppendLittle32(bytes, linkCount);
    bytes.resize(256, '\0');
    return bytes;
}

void CheckLimits(const NetworkDescription& network) {
    const bool wide = network.width == NetworkWidth::kWide;
    if (network.nodes.size() > (wide ? kMaxWideNodes : kMaxNodes)) {
        throw std::runtime_error("too many nodes for the network format");
    }
    // Bans count towards the link limit because they are stored as records in the link file.
    if (network.links.size() + network.bannedTurns.size() > (wide ? kMaxWideLinks : kMaxLinks)) {
        throw std::runtime_error("too many links for the network format");
    }
    // RecordsOf uses link.from and ban.via as indexes into its per-node vectors, so numbers
    // outside 1 to the node count have to be stopped before it gets that far.
    const auto badNode = [&](std::uint32_t node) { return node == 0 || node > network.nodes.size(); };
    for (const auto& link : network.links) {
        if (badNode(link.from) || badNode(link.to)) throw std::runtime_error("link names a missing node");
    }
    for (const auto& ban : network.bannedTurns) {
        if (badNode(ban.via)) throw std::runtime_error("banned turn names a missing node");
    }
}

}  // namespace

// For two nodes, links 1 to 2 and 2 to 1, and a ban at node 2, the link records are the blank 0,
// link 1 to 2 as 1, the ban as 2 and link 2 to 1 as 3. firstLink is then 1 for node 1, 2 for node
// 2 and 4 in the closing record, and linkNumbers is {1, 3}. LinkNumbers in the text writer works
// out the same numbers separately, so a change of order here must be made there too.
NetworkRecords RecordsOf(const NetworkDescription& network) {
    CheckLimits(network);
    const std::size_t nodeCount = network.nodes.size();
    NetworkRecords out;
    out.links.push_back(LinkRecord{});
    // Group the records by node, keeping their given order within a node.
    std::vector<std::vector<LinkRecord>> byNode(nodeCount + 1);
    std::vector<std::vector<std::size_t>> givenByNode(nodeCount + 1);
    // This loop must run before the one over the links: both append to byNode, and firstOrdinary
    // below relies on the bans being in front.
    for (const auto& ban : network.bannedTurns) {
        byNode[ban.via].push_back(LinkRecord::Ban(ban.from, ban.to, ban.roadIn, ban.roadOut));
    }
    for (std::size_t i = 0; i < network.links.size(); ++i) {
        const auto& link = network.links[i];
        // Remembers which description link each ordinary record came from, in the same order as
        // byNode, so that its record number can be handed back.
        givenByNode[link.from].push_back(i);
        byNode[link.from].push_back(
            {link.to, link.distance, link.time, link.limit, link.road, link.attributes, link.flags});
    }
    // Two more than the nodes: record 0 in front, which keeps node n at index n, and a closing
    // record behind.
    out.nodes.assign(nodeCount + 2, NodeRecord{});
    out.linkNumbers.assign(network.links.size(), 0);
    for (std::size_t node = 1; node <= nodeCount; ++node) {
        // A node's records run from its firstLink up to that of the next node. A node without
        // records gets the same value as its successor, which makes its range empty.
        out.nodes[node].firstLink = static_cast<std::uint32_t>(out.links.size());
        // A node's banned turns stand before its ordinary links.
        const std::size_t firstOrdinary = out.links.size() + byNode[node].size() - givenByNode[node].size();
        for (std::size_t k = 0; k < givenByNode[node].size(); ++k)
            out.linkNumbers[givenByNode[node][k]] = static_cast<std::uint32_t>(firstOrdinary + k);
        // The insert comes after firstLink and firstOrdinary are taken, since both are read from
        // the size of out.links before this node's records are in it.
        out.links.insert(out.links.end(), byNode[node].begin(), byNode[node].end());
        const auto& given = network.nodes[node - 1];
        out.nodes[node].nodeReserved1 = given.reserved1;
        out.nodes[node].nodeReserved2 = given.reserved2;
        out.nodes[node].nodeFlags = given.flags;
    }
    // The closing record ends the last node's range, so that node needs no special case.
    out.nodes[nodeCount + 1].firstLink = static_cast<std::uint32_t>(out.links.size());
    if (nodeCount == 0) out.nodes[1].firstLink = 1;
    return out;
}

namespace {

void AppendRecords(std::string& bytes, const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
}

/// Appends the records as the network's width stores them: a wide file holds
/// the memory records, a narrow file their narrow form.
template <class Record>
void AppendInWidth(std::string& bytes, const std::vector<Record>& records, NetworkWidth width) {
    // A wide file is a plain copy of the vector's memory, so the layout and byte order of the
    // record type are the file format. Changing a field of the record changes the file.
    if (width == NetworkWidth::kWide) {
        AppendRecords(bytes, records.data(), records.size() * sizeof(Record));
        return;
    }
    for (const Record& record : records) {
        const auto narrow = Narrowed(record);
        AppendRecords(bytes, &narrow, sizeof narrow);
    }
}

/// A node number as the network's width stores it in the importance file.
void AppendNode(std::string& bytes, std::uint32_t node, NetworkWidth width) {
    if (width == NetworkWidth::kWide) {
        AppendLittle32(bytes, node);
    } else {
        AppendLittle16(bytes, static_cast<std::uint16_t>(node));
    }
}

std::string DefinitionText(const NetworkDescription& n) {
    return std::to_string(n.metric) + ' ' + std::to_string(n.reserved2) + ' ' + std::to_string(n.textFormat) + ' ' +
           std::to_string(n.generatorFlag) + ' ' + std::to_string(n.reserved5) + ' ' + std::to_string(n.reserved6) +
           '\n';
}

// After the 16-bit count each name takes a field of fixed size, so the name with code n starts at
// byte 2 + (n - 1) * sizeof entry.name.
std::string RoadNamesBytes(const NetworkDescription& network) {
    std::string bytes;
    AppendLittle16(bytes, static_cast<std::uint16_t>(network.roadNames.size()));
    for (const auto& name : network.roadNames) {
        RoadEntry entry;
        entry.SetName(name);
        bytes.append(entry.name, sizeof entry.name);
    }
    return bytes;
}

std::string RoadNumbersBytes(const NetworkDescription& network) {
    std::string bytes;
    AppendLittle16(bytes, static_cast<std::uint16_t>(network.roadNumbers.size()));
    for (const auto& entry : network.roadNumbers) {
        AppendLittle16(bytes, entry.road);
        AppendLittle16(bytes, entry.nameCode);
    }
    return bytes;
}

// After a 16-bit zero come nine counts, then the nine lists run together, then one importance byte
// per node with a zero for node 0, so that byte n belongs to node n. Lists {5} and {2, 7} give the
// counts 1, 2 and seven zeros, followed by 5, 2, 7. The counts are what divides the lists again,
// so both must keep the category order.
std::string ImportanceBytes(const NetworkDescription& network) {
    std::string bytes;
    AppendLittle16(bytes, 0);
    std::vector<std::uint32_t> list;
    for (std::size_t category = 0; category < 9; ++category) {
        // A description with fewer than nine lists still yields nine counts, the absent ones zero.
        // Lists after the ninth are not written.
        const bool given = category < network.importantNodes.size();
        AppendNode(bytes, given ? static_cast<std::uint32_t>(network.importantNodes[category].size()) : 0,
                   network.width);
        if (given)
            list.insert(list.end(), network.importantNodes[category].begin(), network.importantNodes[category].end());
    }
    for (std::uint32_t node : list) AppendNode(bytes, node, network.width);
    bytes += '\0';  // node 0
    for (const auto& node : network.nodes) bytes += static_cast<char>(node.importance);
    return bytes;
}

}  // namespace

std::string NodeFileBytes(const NetworkDescription& network) {
    const NetworkRecords records = RecordsOf(network);
    const bool wide = network.width == NetworkWidth::kWide;
    // The link count leaves out record 0 but includes the bans. LinkFileBytes puts the same two
    // counts in its header.
    std::string bytes = Header(wide ? "NODW" : "NOD\x1A", static_cast<std::uint32_t>(network.nodes.size()),
                               static_cast<std::uint32_t>(records.links.size() - 1));
    AppendInWidth(bytes, records.nodes, network.width);
    return bytes;
}

std::string LinkFileBytes(const NetworkDescription& network) {
    const NetworkRecords records = RecordsOf(network);
    const bool wide = network.width == NetworkWidth::kWide;
    std::string bytes = Header(wide ? "LNKW" : "LNK\x1A", static_cast<std::uint32_t>(network.nodes.size()),
                               static_cast<std::uint32_t>(records.links.size() - 1));
    AppendInWidth(bytes, records.links, network.width);
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    // Cleared so that an error number left by an earlier call is not taken for one of this file.
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) throw std::runtime_error(FileError("create", path));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, and a failure there shows only in the stream's state.
    // The check must therefore follow the close, as the destructor would drop such an error
    // silently.
    file.close();
    if (!file) throw std::runtime_error(FileError("write", path));
}

// One lower-case letter in the definition's extension is enough for lower case: "net.Def" gives
// "net.nod" and "net.DEF" gives "net.NOD". A path with no letters in its extension, or with no
// extension, gets upper case.
std::filesystem::path SiblingFile(const std::filesystem::path& definitionPath, const std::string& extension) {
    const std::string own = definitionPath.extension().string();
    const bool lower = std::any_of(own.begin(), own.end(), [](unsigned char c) { return std::islower(c); });
    std::string wanted = "." + extension;
    for (char& c : wanted) {
        // The cast to unsigned char is needed because the character functions are undefined for
        // negative values.
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c))
                                    : std::toupper(static_cast<unsigned char>(c)));
    }
    std::filesystem::path sibling = definitionPath;
    sibling.replace_extension(wanted);
    return sibling;
}

void WriteNetwork(const NetworkDescription& network, const std::filesystem::path& definitionPath) {
    WriteFileBytes(definitionPath, DefinitionText(network));
    WriteFileBytes(SiblingFile(definitionPath, "NOD"), NodeFileBytes(network));
    WriteFileBytes(SiblingFile(definitionPath, "LNK"), LinkFileBytes(network));
    WriteFileBytes(SiblingFile(definitionPath, "RNS"), RoadNamesBytes(network));
    WriteFileBytes(SiblingFile(definitionPath, "RNM"), RoadNumbersBytes(network));
    WriteFileBytes(SiblingFile(definitionPath, "IMP"), ImportanceBytes(network));
    WriteGazetteer(network.places, SiblingFile(definitionPath, "GAZ"), SiblingFile(definitionPath, "GDX"),
                   network.width);
    const std::filesystem::path shapeFile = SiblingFile(definitionPath, "GEO");
    if (network.linkShapes.empty()) {
        // A geometry file of an earlier build would be refused as stale.
        std::error_code ignored;
        // With the error_code a failed removal does not throw, and a file that is not there counts
        // as no error.
        std::filesystem::remove(shapeFile, ignored);
    } else {
        WriteFileBytes(shapeFile, LinkShapeFileBytes(network));
    }
}

}  // namespace tarvo::netwriter
