/*
 * Collects a small map extract through calls and writes it out as OSM XML. Nodes are kept in a
 * list of their own, while ways, places, restrictions and barriers go straight into the extract
 * structure; Xml brings the two together. Nodes have to be added before the tags or ways that
 * refer to them, because both look the node up at the moment of the call.
 */
#include "tests/tools/extract_fixture.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tools/tarvo-build/car_access.h"

namespace tarvo::test {

namespace {

// Goes through the text once, character by character, so the ampersand of a replacement isn't
// escaped again: a&b<c becomes a&amp;b&lt;c. Single quotes can stay, since WriteTags puts values
// between double quotes.
std::string Escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

void WriteTags(std::ostringstream& xml, const build::Tags& tags) {
    for (const auto& [key, value] : tags)
        xml << "  <tag k=\"" << Escaped(key) << "\" v=\"" << Escaped(value) << "\"/>\n";
}

}  // namespace

void ExtractFixture::Node(std::int64_t id, double x, double y) { m_nodes.push_back({id, At(x, y), {}}); }

// Replaces the node's tags rather than adding to them, and throws when the node has not been added
// yet.
void ExtractFixture::NodeTags(std::int64_t id, const build::Tags& tags) {
    const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return n.id == id; });
    if (found == m_nodes.end()) throw std::invalid_argument("no node " + std::to_string(id));
    found->tags = tags;
    // Recorded in the extract structure too, for code that takes the structure directly; the XML
    // carries only the tags.
    if (build::NodeStopsCars(tags)) m_extract.barriers.insert(id);
}

// Copies each node's position into the way, so a node added afterwards stays marked as not held in
// this way. Xml still writes the reference to it.
void ExtractFixture::Way(std::int64_t id, std::initializer_list<std::int64_t> nodes, const build::Tags& tags) {
    build::OsmWay way;
    way.id = id;
    way.tags = tags;
    for (std::int64_t node : nodes) {
        const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& n) { return n.id == node; });
        if (found == m_nodes.end()) {
            way.nodes.push_back({node, {}, false});  // a node the extract does not hold
        } else {
            way.nodes.push_back({node, found->position, true});
        }
    }
    m_extract.ways.push_back(way);
}

// Places are kept apart from the nodes, so a way naming a place's id finds no node for it.
void ExtractFixture::Place(std::int64_t id, double x, double y, const std::string& place, const std::string& name) {
    m_extract.places.push_back({id, At(x, y), {{"place", place}, {"name", name}}});
}

void ExtractFixture::Restriction(std::int64_t id, std::int64_t from, std::int64_t via, std::int64_t to,
                                 const build::Tags& tags) {
    build::Tags all = tags;
    // Assigned rather than inserted, so it wins over a type the caller passed.
    all["type"] = "restriction";
    m_extract.restrictions.push_back({id, from, via, to, all});
}

void ExtractFixture::ViaWayRestriction(std::int64_t id, std::int64_t from, std::int64_t viaWay, std::int64_t to,
                                       const build::Tags& tags) {
    // Via node 0 is a placeholder. The restriction just appended is the last one, and setting its
    // way makes Xml write a via member of type way.
    Restriction(id, from, 0, to, tags);
    m_extract.restrictions.back().viaWay = viaWay;
}

std::string ExtractFixture::Xml() const {
    std::ostringstream xml;
    // The default of six significant digits would cut 55.001234 to 55.0012, an error of several
    // metres; ten keep eight decimals at such a latitude.
    xml.precision(10);
    xml << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"fixture\">\n";
    std::vector<build::OsmPlace> nodes = m_nodes;
    nodes.insert(nodes.end(), m_extract.places.begin(), m_extract.places.end());
    // Places were appended after the nodes, so sorting merges both into one run of rising ids.
    std::sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const auto& node : nodes) {
        xml << " <node id=\"" << node.id << "\" version=\"1\" lat=\"" << node.position.lat << "\" lon=\""
            << node.position.lon << "\">\n";
        WriteTags(xml, node.tags);
        xml << " </node>\n";
    }
    // Ways keep the order in which they were added, unlike nodes, so a test can choose which of
    // two ways comes first in the extract.
    for (const auto& way : m_extract.ways) {
        xml << " <way id=\"" << way.id << "\" version=\"1\">\n";
        for (const auto& node : way.nodes) xml << "  <nd ref=\"" << node.id << "\"/>\n";
        WriteTags(xml, way.tags);
        xml << " </way>\n";
    }
    for (const auto& restriction : m_extract.restrictions) {
        xml << " <relation id=\"" << restriction.id << "\" version=\"1\">\n"
            << "  <member type=\"way\" ref=\"" << restriction.fromWay << "\" role=\"from\"/>\n"
            << (restriction.viaWay != 0 ? "  <member type=\"way\" ref=\"" : "  <member type=\"node\" ref=\"")
            << (restriction.viaWay != 0 ? restriction.viaWay : restriction.viaNode) << "\" role=\"via\"/>\n"
            << "  <member type=\"way\" ref=\"" << restriction.toWay << "\" role=\"to\"/>\n";
        WriteTags(xml, restriction.tags);
        xml << " </relation>\n";
    }
    xml << "</osm>\n";
    return xml.str();
}

build::Tags Street(const std::string& name) { return {{"highway", "residential"}, {"name", name}}; }

}  // namespace tarvo::test
