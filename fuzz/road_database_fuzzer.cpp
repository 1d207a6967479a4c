// The road numbers map file and the road names file together.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tarvo/network/road_database.h"
#include "tarvo/network/road_entry.h"
#include "tarvo/network/xoutofrange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto files = tarvo::fuzz::SplitTwoFiles(data, size);
    const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
    const std::string mapFile = folder.Write("ROADS.RNM", files.first);
    const std::string namesFile = folder.Write("ROADS.RNS", files.second);
    try {
        tarvo::RoadDatabase roads(mapFile);
        roads.LoadNames(namesFile);
        for (std::uint32_t road = 0; road < 70000; road += (road < 300 ? 1 : 997)) {
            const auto number = static_cast<std::uint16_t>(road);
            try {
                tarvo::RoadEntry entry;
                if (roads.GetEntry(number, entry)) {
                    (void)roads.FindByName(entry.Name());
                    tarvo::RoadEntry again;
                    (void)roads.LookupName(entry.Name(), again);
                }
                (void)roads.Valid(number);
                (void)roads.CodeOf(number);
            } catch (const tarvo::xoutofrange<unsigned short>&) {
                // A road whose name code is beyond the names file.
            }
        }
        tarvo::RoadEntry entry;
        (void)roads.LookupName(std::string(files.second.substr(0, 12)), entry);
    } catch (const std::logic_error&) {
        // A file that cannot be read or is shorter than its count promises.
    }
    return 0;
}
