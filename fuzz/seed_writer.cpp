// Writes the seed corpora of the fuzz targets into CORPUS/<target>/, from
// networks the network writer produces. Run it again after a file format
// changes and commit what it writes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/hierarchy/hierarchy_topology.h"
#include "tarvo/hierarchy/prepare_hierarchy.h"
#include "tarvo/hierarchy/turn_graph.h"
#include "tarvo/network/built_network.h"
#include "tools/netwriter/link_shape_writer.h"
#include "tools/netwriter/network_writer.h"

namespace {

namespace fs = std::filesystem;
using tarvo::fuzz::JoinTwoFiles;

// The check is on the input stream, which has failed if the file could not be opened. An empty
// file sets the fail bit of the string stream instead, so it gives an empty string and no
// exception.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return bytes.str();
}

class SeedWriter {
public:
    explicit SeedWriter(fs::path corpus) : m_corpus(std::move(corpus)) {}

    // The seed lands in corpus/target/name, so two seeds of one target need different names.
    void Seed(const std::string& target, const std::string& name, const std::string& bytes) const {
        const fs::path folder = m_corpus / target;
        fs::create_directories(folder);
        tarvo::netwriter::WriteFileBytes(folder / name, bytes);
    }

    /// The seeds taken from one written network; the road graph, roads,
    /// importance and gazetteer only when asked, as the two networks share them.
    void NetworkSeeds(const fs::path& definition, const std::string& name, bool withGraph) const {
        const auto file = [&](const char* extension) {
            return ReadBytes(tarvo::netwriter::SiblingFile(definition, extension));
        };
        Seed("network_definition", name, file("NET"));
        Seed("link_text", name, JoinTwoFiles(file("TXT"), file("TDX")));
        Seed("token_file", name, file("TOK"));
        if (!withGraph) return;
        Seed("built_network", name, JoinTwoFiles(file("NOD"), file("LNK")));
        // The map file goes first because the target writes the first half it splits off as
        // ROADS.RNM and the second as ROADS.RNS.
        Seed("road_database", name, JoinTwoFiles(file("RNM"), file("RNS")));
        Seed("node_importance", name, file("IMP"));
        Seed("gazetteer", name, JoinTwoFiles(file("GAZ"), file("GDX")));
    }

private:
    fs::path m_corpus;
};

// Call sequences for the C interface target, in its encoding: an operation
// byte, a slot byte, then the operation's own bytes.
std::vector<std::pair<std::string, std::string>> CallSequences() {
    // Braces build each string from a list of characters, so zero bytes count; a quoted literal
    // would end at its first NUL. Joining with + keeps them too: "route" below comes to
    // 3+2+4+4+4+4+4+3+4 = 32 bytes.
    const std::string createCounty = {0, 0, 0};
    const std::string createOther = {0, 1, 1};
    const std::string newRoute = {2, 0};
    const std::string findAldmoor = {4, 0, 0, 0};  // into place slot 0, engine slot 0
    const std::string findDunmere = {4, 1, 3, 0};  // into place slot 1
    const std::string findNext = {0x15, 2, 0};     // next after the current place
    const std::string setStart = {7, 0, 0, 0};     // route 0, place 0
    const std::string addSection = {8, 0, 0, 1};   // route 0, place 1
    const std::string build = {9, 0, 0, 0};        // engine 0, route 0
    const std::string distance = {10, 0, 0};
    const std::string names = {12, 0, 1, 20};  // place 1, 19 characters
    const std::string destroyEngine = {1, 0, 0};
    const std::string stalePlaceName = {12, 0, 1, 40};  // place of a destroyed engine
    // 0x80 is 128, which a signed char cannot hold, so without the cast the braces would reject it
    // as narrowing.
    const std::string staleDestroy = {1, 0, static_cast<char>(0x80)};
    // "route" goes straight from creation to reading the result. "stale" destroys the engine and
    // then goes on using its place and the engine itself. "reopen" builds one route twice, first
    // with engine 0 and then, through the bytes 9, 0, 1, 0, with engine 1.
    return {
        {"route",
         createCounty + newRoute + findAldmoor + setStart + findDunmere + addSection + build + distance + names},
        {"stale", createCounty + newRoute + findAldmoor + setStart + destroyEngine + stalePlaceName + staleDestroy +
                      build + distance},
        {"reopen", createCounty + createOther + findAldmoor + findNext + newRoute + setStart + findDunmere +
                       addSection + build + std::string{9, 0, 1, 0} + distance},
    };
}

/// A hierarchy's arrays as the file's body lays them out.
std::string HierarchyBody(const tarvo::StoredHierarchy& hierarchy) {
    std::string body;
    const auto append = [&body](const auto& values) {
        // Copies the elements as they lie in memory, in the host's byte order: ten four-byte
        // elements add 40 bytes. An empty array adds nothing, as sizeof does not evaluate
        // values[0].
        body.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(values[0]));
    };
    // No count or separator is written between the arrays, so their order here is part of the
    // format.
    append(hierarchy.LinkOfRank());
    append(hierarchy.UpFirst());
    append(hierarchy.UpHead());
    append(hierarchy.ArcTurns());
    return body;
}

/// The county network's hierarchy as prepared, and contracted in record order.
void HierarchySeeds(const SeedWriter& seeds, const fs::path& definition) {
    // The link file comes before the node file here, the reverse of the built_network seed. Both
    // are plain strings, so the compiler would not notice a swap. The network must already have
    // been written beside the definition.
    const tarvo::BuiltNetwork network(tarvo::netwriter::SiblingFile(definition, "LNK").string(),
                                      tarvo::netwriter::SiblingFile(definition, "NOD").string());
    const tarvo::TurnGraph turns(network);
    seeds.Seed("hierarchy", "county", HierarchyBody(tarvo::PrepareHierarchy(network, turns)));
    // The order names each vertex once, at its own position: four vertices give 0, 1, 2, 3.
    std::vector<std::uint32_t> recordOrder(turns.VertexCount());
    for (std::uint32_t l = 0; l < recordOrder.size(); ++l) recordOrder[l] = l;
    seeds.Seed("hierarchy", "record_order",
               HierarchyBody(tarvo::StoredHierarchy(tarvo::ContractTurnGraph(turns, recordOrder))));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer CORPUS_FOLDER\n");
        return 2;
    }
    try {
        const SeedWriter seeds(argv[1]);
        // The networks are written to the scratch folder and only the seeds go to the corpus. Each
        // network has to be written before its seeds are taken, since those are read back from its
        // files.
        const fs::path folder = tarvo::fuzz::ScratchFolder::Instance().Path();
        tarvo::fuzz::WriteCountyNetwork(0, false, folder / "COUNTY.NET");
        tarvo::fuzz::WriteCountyNetwork(1, true, folder / "coded.net");
        seeds.NetworkSeeds(folder / "COUNTY.NET", "county", true);
        HierarchySeeds(seeds, folder / "COUNTY.NET");
        seeds.NetworkSeeds(folder / "coded.net", "coded", false);
        tarvo::fuzz::WriteCountyNetwork(0, false, folder / "WIDE.NET", tarvo::NetworkWidth::kWide);
        seeds.NetworkSeeds(folder / "WIDE.NET", "county_wide", true);
        tarvo::netwriter::NetworkDescription shaped = tarvo::fuzz::CountyNetwork(0);
        tarvo::fuzz::AddCountyShapes(shaped);
        seeds.Seed("link_shape", "county", tarvo::netwriter::LinkShapeFileBytes(shaped));

        // The counter runs on across both formats; restarting it for the second would reuse the
        // names text1, text2 and so on within the same target folder.
        int n = 0;
        for (int format : {0, 1}) {
            for (const auto& [link, text] : tarvo::fuzz::CountyTexts(format, false).linkTexts) {
                seeds.Seed("link_text_lines", "text" + std::to_string(++n), text.raw + "\x8B");
            }
        }
        n = 0;
        // Names are Windows-1252 bytes. A hex escape takes in every hex digit that follows, so
        // "\xF8" and "\xDF" must end their literals before the "b" and the "e"; the compiler joins
        // the pieces again. The six names become name1 to name6.
        for (const char* name : {"St. Ives", "Saint Ives", "Mount Pleasant",
                                 "K\xF8"
                                 "benhavn",
                                 "Stra\xDF"
                                 "e",
                                 "\xC6"
                                 "lfric's Barn"}) {
            seeds.Seed("name_key", "name" + std::to_string(++n), name);
        }
        // One line ends in CR LF and the rest in LF. In the last value the file holds a backslash
        // followed by n, not a line break, and two backslashes before the d, because each is
        // escaped once more for C++.
        seeds.Seed("telvane_registry", "registration",
                   "TELVANE REGISTRY 1\n"
                   "; written by a registration\n"
                   "[HKEY_CLASSES_ROOT\\TELVANE.PBXlistviewCtrl.1]\n"
                   "@=\"PBXlistview Control\"\n"
                   "\n"
                   "[HKEY_CLASSES_ROOT\\CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32]\r\n"
                   "@=\"/usr/lib/libtelvane.so\"\n"
                   "\"ThreadingModel\"=\"Apartment\"\n"
                   "\"Quoted\"=\"a \\\"b\\\" c\\\\d\\n\"\n");
        for (const auto& [name, bytes] : CallSequences()) seeds.Seed("c_interface", name, bytes);
    } catch (const std::exception& e) {
        // Seeds written before the failure stay in the corpus, so exit status 1 can leave it
        // partly renewed.
        std::fprintf(stderr, "fuzz_seed_writer: %s\n", e.what());
        return 1;
    }
    return 0;
}
