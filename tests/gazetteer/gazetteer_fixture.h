#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/network/node_importance.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/gazetteer_writer.h"

namespace tarvo::test {

/// A place as the tests describe it; the text is composed from name and region.
struct PlaceSpec {
    std::string name;
    std::string region;
    std::uint16_t node = 0;
    std::uint16_t easting = 0;
    std::uint16_t northing = 0;
    std::uint8_t flags = 0;
    std::uint16_t accessDistance = 0;
    std::uint16_t accessTime = 0;
};

inline std::vector<netwriter::GazetteerPlace> ToRecords(const std::vector<PlaceSpec>& places) {
    std::vector<netwriter::GazetteerPlace> records;
    for (const PlaceSpec& p : places) {
        records.push_back({netwriter::ComposePlaceText(p.name, p.region), p.flags, p.node, p.easting, p.northing,
                           p.accessDistance, p.accessTime});
    }
    return records;
}

/// A gazetteer data file and its index file written into a fresh folder.
class GazetteerFiles {
public:
    explicit GazetteerFiles(const std::vector<PlaceSpec>& places) : GazetteerFiles(ToRecords(places)) {}
    explicit GazetteerFiles(const std::vector<netwriter::GazetteerPlace>& records) {
        netwriter::WriteGazetteer(records, data, index);
    }

    std::unique_ptr<GazetteerCTree> Open(std::unique_ptr<NodeImportance> importance = nullptr) const {
        return std::make_unique<GazetteerCTree>(data.string(), index.string(), std::move(importance));
    }

    TempDir folder;
    std::filesystem::path data = folder.Path() / "PLACES.GAZ";
    std::filesystem::path index = folder.Path() / "PLACES.GDX";
};

/// Record offsets in the data file: the first place is at 44.
constexpr std::uint32_t OffsetOf(std::size_t placeIndex) { return static_cast<std::uint32_t>((placeIndex + 1) * 44); }

}  // namespace tarvo::test
