// The geometry file, for a fixed network written at start (the county
// network with a course on every link): whatever the file holds, opening
// either refuses it or gives courses that stay on the globe.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_network.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/link_shape_file.h"
#include "tools/netwriter/network_writer.h"

namespace {

const tarvo::BuiltNetwork& County() {
    static const std::unique_ptr<tarvo::BuiltNetwork> network = [] {
        const auto& folder = tarvo::fuzz::ScratchFolder::Instance();
        tarvo::netwriter::NetworkDescription description = tarvo::fuzz::CountyNetwork(0);
        tarvo::fuzz::AddCountyShapes(description);
        const auto definition = folder.Path() / "COUNTY.NET";
        tarvo::netwriter::WriteNetwork(description, definition);
        auto loaded = std::make_unique<tarvo::BuiltNetwork>(tarvo::netwriter::SiblingFile(definition, "LNK").string(),
                                                            tarvo::netwriter::SiblingFile(definition, "NOD").string());
        if (loaded->GetStatus() != tarvo::BuiltNetwork::kLoaded) __builtin_trap();
        return loaded;
    }();
    return *network;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tarvo::BuiltNetwork& network = County();
    const std::string path = tarvo::fuzz::ScratchFolder::Instance().Write(
        "FUZZ.GEO", std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        const tarvo::LinkShapeFile shapes(path, network);
        for (std::uint32_t link = 0; link <= network.LinkCount() + 1; ++link) {
            const auto points = shapes.InnerPoints(link);
            if (points.size() > size) __builtin_trap();
            for (const tarvo::LatLon& p : points) {
                if (!(std::abs(p.lat) <= 90.0 && std::abs(p.lon) <= 180.0)) __builtin_trap();
            }
        }
    } catch (const tarvo::LinkShapeFile::xShapeFileError&) {
        // Refused: not a geometry file, truncated, corrupt or stale.
    }
    return 0;
}
