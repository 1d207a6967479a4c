#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tarvo/network/local_grid.h"
#include "tools/netwriter/network_description.h"
#include "tools/netwriter/text_writer.h"
#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/progress_bar.h"
#include "tools/tarvo-build/speed_table.h"
#include "tools/tarvo-build/transliterated_names.h"

namespace tarvo::build {

/// How a network is built.
struct BuildSettings {
    bool miles = false;  ///< distances in tenths of a mile instead of a kilometre
    std::string region;  ///< one word after every place name, empty for none
    SpeedTable speeds = SpeedTable::Defaults();
    /// Wide files even when the region fits the narrow ones (it gets them
    /// anyway when it does not).
    bool wide = false;
};

/// What the builder made, for its summary line.
struct BuildFigures {
    std::size_t nodes = 0;
    std::size_t links = 0;
    std::size_t bannedTurns = 0;
    std::size_t restrictionsSkipped = 0;
    std::size_t towns = 0;
    std::size_t streets = 0;
    std::size_t roads = 0;
    std::size_t droppedSegments = 0;
    TransliteratedNames transliterated;
};

/// A built network: its files' contents and its grid.
struct BuiltExtract {
    netwriter::NetworkDescription network;
    /// Link texts (format 0) and tokens, keyed by position in network.links.
    netwriter::TextDescription texts;
    LocalGrid grid;
    BuildFigures figures;
};

/// Turns an extract into a network: road graph, banned turns, gazetteer and
/// importance, direction texts, node grid coordinates in the two reserved
/// node words.
class NetworkBuilder {
public:
    /// The region needs more nodes or link records than a network holds.
    class xTooLarge : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The extract holds no road that cars may use.
    class xNoRoads : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Most nodes and most link records (banned turns included) a narrow
    /// network holds; a larger region gets the wide files.
    static constexpr std::size_t kMaxNodes = 65535;
    static constexpr std::size_t kMaxLinkRecords = 65534;

    explicit NetworkBuilder(BuildSettings settings) : m_settings(std::move(settings)) {}

    /// @throws xTooLarge with a message that says what to do; xNoRoads when
    ///         there is nothing to build a network from.
    BuiltExtract Build(const OsmExtract& extract, ProgressBar& progress) const;

    /// Writes the network files, the route text files and the grid file
    /// beside the definition file.
    /// @throws std::runtime_error when a file cannot be written.
    static void Write(const BuiltExtract& built, const std::filesystem::path& definitionPath);

    /// The grid file of a network: the definition's name with the extension
    /// GRD (in the definition's letter case).
    static std::filesystem::path GridFile(const std::filesystem::path& definitionPath);

private:
    BuildSettings m_settings;
};

}  // namespace tarvo::build
