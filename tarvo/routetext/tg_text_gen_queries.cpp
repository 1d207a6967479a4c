// The generator's questions to the network, the road database and the
// gazetteer, with the errors a route text reports for bad numbers.

#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/road_database.h"
#include "tarvo/network/xoutofrange.h"
#include "tarvo/routetext/tg_text_gen.h"

namespace tarvo {

namespace {

std::string UnknownNode(std::uint32_t node) { return "Unknown Node " + std::to_string(node); }

}  // namespace

// Each accessor turns an absent component into a std::logic_error, so the lookups below can use
// the reference without testing it.
const BuiltNetwork& TGTextGen::Network() const {
    if (m_network == nullptr) throw std::logic_error("No BuiltNetwork available");
    return *m_network;
}

const RoadDatabase& TGTextGen::Roads() const {
    if (m_roads == nullptr) throw std::logic_error("No RoadDatabase available");
    return *m_roads;
}

TextDatabase& TGTextGen::Texts() const {
    if (m_texts == nullptr) throw std::logic_error("No TextDatabase available");
    return *m_texts;
}

GazetteerManager& TGTextGen::Gazetteer() const {
    if (m_gazetteer == nullptr) throw std::logic_error("No GazetteerManager available");
    return *m_gazetteer;
}

const TreeBuild& TGTextGen::Tree() const {
    if (m_treeBuild == nullptr) throw std::logic_error("No TreeBuild available");
    return *m_treeBuild;
}

const LinkRecord& TGTextGen::GetLinkRecord(std::uint32_t link) const {
    const BuiltNetwork& network = Network();
    // Link numbers start at 1, so LinkCount itself is still valid. The test comes before Link,
    // which thus gets only numbers inside the table.
    if (link == 0 || link > network.LinkCount()) throw xInvalidIDCode("Invalid link number", link);
    const LinkRecord& record = network.Link(link);
    // Banned-turn records share the numbering with links, so a number within range may still not
    // be a usable link.
    if (record.IsBan()) throw xInvalidIDCode("Link is a banned link record", link);
    return record;
}

const NodeRecord& TGTextGen::GetNodeRecord(std::uint32_t node) const {
    const BuiltNetwork& network = Network();
    if (node == 0 || node > network.NodeCount()) throw xInvalidIDCode("Invalid node number", node);
    return network.Node(node);
}

std::uint32_t TGTextGen::BannedTurnCount(std::uint32_t node) const {
    // Called only for its exception: a bad node number is rejected before FirstLink and EndLink
    // use it.
    GetNodeRecord(node);
    const BuiltNetwork& network = Network();
    std::uint32_t count = 0;
    for (std::uint32_t link = network.FirstLink(node); link < network.EndLink(node); ++link) {
        // Read straight from the network, because GetLinkRecord throws for the very records
        // counted here.
        if (network.Link(link).IsBan()) ++count;
    }
    return count;
}

std::string TGTextGen::PlaceText(const Place& place) const {
    if (place.node == 0 || place.name.empty()) throw std::logic_error("Invalid Place");
    return place.name + ", " + place.region;
}

std::string TGTextGen::NodePlaceText(std::uint32_t node) const {
    const Place* place = Gazetteer().FindByNode(node);
    // A place found without a name makes PlaceText throw, whereas NodeName returns the empty name.
    return place != nullptr ? PlaceText(*place) : UnknownNode(node);
}

std::string TGTextGen::NodeName(std::uint32_t node) const {
    const Place* place = Gazetteer().FindByNode(node);
    return place != nullptr ? place->name : UnknownNode(node);
}

std::string TGTextGen::DisplayName(const Place& place) const {
    return NamedByRegion(place) ? place.name + ", " + place.region : place.name;
}

std::string TGTextGen::RoadText(std::uint16_t road) const {
    RoadEntry entry;
    try {
        // The "?" also covers an entry that comes back with a different road number than the one
        // asked for.
        if (!Roads().GetEntry(road, entry) || entry.road != road) return "?";
    } catch (const xoutofrange<unsigned short>&) {
        // Translated so that callers meet one exception type for bad link, node and road numbers.
        throw xInvalidIDCode("Invalid road number", road);
    }
    return entry.Name();
}

std::string TGTextGen::RoadLabel(std::uint32_t node, std::uint32_t link) const {
    const LinkRecord& record = GetLinkRecord(link);
    GetNodeRecord(node);
    const RoadDatabase& roads = Roads();
    // Leaves the name untouched and returns false when there is no entry, so a missing name stays
    // empty here where RoadText gives "?".
    const auto nameOf = [&](std::uint16_t road, std::string& name) {
        RoadEntry entry;
        try {
            if (!roads.GetEntry(road, entry)) return false;
        } catch (const xoutofrange<unsigned short>&) {
            throw xInvalidIDCode("Invalid road number", road);
        }
        name = entry.Name();
        return true;
    };
    std::string label;
    nameOf(record.road, label);
    const LinkRecord* reverse = Network().ReverseLinkRecord(node, link);
    // Road numbers are compared, not names, so two roads of the same name still give both. The
    // comma goes in before the lookup: names "A5" and "B7" give "A5,B7", and no entry for the
    // second gives "A5,".
    if (reverse != nullptr && reverse->road != record.road) {
        label += ',';
        std::string other;
        if (nameOf(reverse->road, other)) label += other;
    }
    return label;
}

std::string TGTextGen::StartDescription(const Place& place) const {
    if (!place.OffNetwork() || place.accessDistance != 0 || place.accessTime != 0) return DisplayName(place);
    if (NamedByRegion(place)) return NodePlaceText(place.node);
    // Reached only for an off-network place without access distance or time whose flags rule out
    // the region, so DisplayName adds the bare name, as in "Town, Region(Depot)".
    return NodePlaceText(place.node) + "(" + DisplayName(place) + ")";
}

}  // namespace tarvo
