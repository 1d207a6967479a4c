#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/road_database.h"
#include "tarvo/routetext/file_text_database.h"
#include "tarvo/routetext/text_record.h"
#include "tarvo/routetext/tg_text_gen.h"
#include "tarvo/routetext/token_expander.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"
#include "tests/support/temp_dir.h"
#include "tools/netwriter/network_description.h"
#include "tools/netwriter/text_writer.h"

namespace tarvo::test {

/// A gazetteer that knows one place per node, which is all route text asks
/// of it.
class NodePlaces : public GazetteerManager {
public:
    void Add(const Place& place) { m_places[place.node] = place; }

    Place* FindByNode(std::uint32_t node) override;
    Place* FindPlace(const std::string&, const std::string&, std::uint32_t, int) override { return nullptr; }
    Place* FindEntry(const std::string&, int*) override { return nullptr; }
    Place* FindExact(const std::string&, std::uint16_t, std::uint16_t) override { return nullptr; }
    std::uint32_t NearestNode(std::uint32_t, std::uint32_t, std::uint16_t*, std::uint16_t*) override { return 0; }
    Place* NextByName() override { return nullptr; }
    Place* PrevByName() override { return nullptr; }
    Place* FirstByName() override { return nullptr; }
    Place* StepNextByName() override { return nullptr; }
    Place* StepPrevByName() override { return nullptr; }
    Place* LastByName() override { return nullptr; }
    Place* FirstByNode() override { return nullptr; }
    Place* NextByNode() override { return nullptr; }
    Place* PrevByNode() override { return nullptr; }
    Place* LastByNode() override { return nullptr; }
    std::int32_t GetTolerance() const override { return 0; }
    void SetTolerance(std::int32_t) override {}

private:
    std::map<std::uint32_t, Place> m_places;
};

/// A network with route text written by the network writer into a temporary
/// folder: describe it in `description` and `texts`, then Open it.
///
/// Every node n gets a place named `name(n)` in region "Shire" in the
/// gazetteer.
class TextNetwork {
public:
    TextNetwork();

    /// Writes and loads the network; without link text when withText is false.
    void Open(bool withText = true);

    /// A place on the network at a node, as the gazetteer knows it.
    Place PlaceAt(std::uint32_t node) const;
    /// An off-network place reached from the node by an access leg.
    Place OffNetworkPlace(std::uint32_t node, const std::string& name, std::uint16_t accessDistance,
                          std::uint16_t accessTime, std::uint8_t extraFlags = 0) const;
    /// A route through the places, calculated by the tree.
    std::unique_ptr<Route> MakeRoute(const std::vector<Place>& places);

    /// The link from a to b (first in record order).
    std::uint32_t Link(std::uint16_t a, std::uint16_t b) const;

    netwriter::NetworkDescription description;
    netwriter::TextDescription texts;
    std::map<std::uint32_t, std::string> names;  ///< place names by node

    TempDir dir;
    std::string definition;
    std::unique_ptr<BuiltNetwork> network;
    std::unique_ptr<RoadDatabase> roads;
    std::unique_ptr<TreeBuild> tree;
    std::unique_ptr<FileTextDatabase> textDatabase;
    std::unique_ptr<TokenExpander> tokens;
    NodePlaces gazetteer;
};

/// One direction line in a compact form for line-by-line comparison:
/// "S:" for the start line, "L:" for a leg line, the four numbers when any
/// is set, "[road]" when there is one, the directions, and "{text}" for the
/// main text.
std::string Row(const DirectionLine& line);
std::vector<std::string> Rows(const std::vector<DirectionLine>& lines);

/// Runs the generator over the route into a fresh list, through the network's
/// token expander when it has one.
std::vector<std::string> Generate(TGTextGen& generator, const Route& route, const TextFilter* tokens);

}  // namespace tarvo::test
