// The gazetteer data and index files together: opened, then walked by name
// and by node and searched, as a host's lookups would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tarvo/gazetteer/checksum.h"
#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/gazetteer/gazetteer_errors.h"
#include "tarvo/gazetteer/place.h"
#include "tarvo/network/node_importance.h"

namespace {

// Enough steps to pass the end of any seed's index in both directions.
constexpr int kMaxSteps = 64;
// Where the index file's header keeps the checksum of the bytes after it.
constexpr std::size_t kIndexHeaderSize = 40;
constexpr std::size_t kIndexChecksumAt = 36;

// The index file refuses any body whose checksum does not match, which would
// stop almost every mutation of its keys and offsets at the door. For inputs
// of even length the checksum is written afresh, so that the lookups meet
// mutated keys and offsets; odd lengths keep the file as it is given.
std::string IndexFile(std::string_view bytes, bool repairChecksum) {
    std::string index(bytes);
    if (!repairChecksum || index.size() < kIndexHeaderSize) return index;
    const std::uint32_t crc = tarvo::detail::Crc32(index.data() + kIndexHeaderSize, index.size() - kIndexHeaderSize);
    for (std::size_t i = 0; i < 4; ++i) index[kIndexChecksumAt + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return index;
}

// Walks with step from first, collecting the names seen.
template <class First, class Step>
void Walk(First first, Step step, std::vector<std::string>& names) {
    int steps = 0;
    for (tarvo::Place* place = first(); place != nullptr && steps < kMaxSteps; place = step(), ++steps) {
        if (names.size() < 8) names.push_back(place->name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = tarvo::fuzz::SplitTwoFiles(data, size);
    const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
    const std::string dataFile = folder.Write("ROADS.GAZ", files.first);
    const std::string index = IndexFile(files.second, size % 2 == 0);
    const std::string indexFile = folder.Write("ROADS.GDX", index);
    // The network tells the engine its width; here the node index's key
    // length does, so that the wide seeds are read as wide.
    constexpr std::size_t kNodeKeyLengthAt = 24;
    const bool wideKeys = index.size() >= kNodeKeyLengthAt + 4 &&
                          static_cast<unsigned char>(index[kNodeKeyLengthAt]) == tarvo::kWideNodeIndexKeyLength;
    const tarvo::NetworkWidth width = wideKeys ? tarvo::NetworkWidth::kWide : tarvo::NetworkWidth::kNarrow;
    try {
        tarvo::GazetteerCTree gazetteer(dataFile, indexFile, std::make_unique<tarvo::NodeImportance>(width), width);
        std::vector<std::string> names;
        try {
            Walk([&] { return gazetteer.FirstByName(); }, [&] { return gazetteer.NextByName(); }, names);
            Walk([&] { return gazetteer.LastByName(); }, [&] { return gazetteer.StepPrevByName(); }, names);
            Walk([&] { return gazetteer.FirstByNode(); }, [&] { return gazetteer.NextByNode(); }, names);
            Walk([&] { return gazetteer.LastByNode(); }, [&] { return gazetteer.PrevByNode(); }, names);
        } catch (const tarvo::xGazetteerCTree&) {
            // The index manager reported a damaged index during a walk.
        }
        names.push_back(std::string(files.first.substr(0, 20)));
        std::vector<std::string> seen;
        for (const std::string& name : names) {
            try {
                int unique = 0;
                if (gazetteer.FindEntry(name, &unique) != nullptr) {
                    Walk([&] { return gazetteer.StepNextByName(); }, [&] { return gazetteer.PrevByName(); }, seen);
                }
                (void)gazetteer.FindPlace(name, "Westshire", 0, 1);
                (void)gazetteer.FindExact(name, 120, 480);
            } catch (const tarvo::xGazetteerCTree&) {}
        }
        try {
            for (std::uint32_t node : {0u, 1u, 5u, 65535u, 70000u}) (void)gazetteer.FindByNode(node);
            std::uint16_t distance = 0, time = 0;
            (void)gazetteer.NearestNode(200, 450, &distance, &time);
            (void)gazetteer.NearestNode(0xFFFFFFFFu, 0, &distance, &time);
        } catch (const tarvo::xGazetteerCTree&) {}
    } catch (const std::logic_error&) {
        // The files cannot be opened as a gazetteer: the specified refusal.
    }
    return 0;
}
