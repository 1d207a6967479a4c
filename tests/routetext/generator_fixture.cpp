/*
 * Builds a small network on disk, opens it with the real readers, routes over it and turns
 * direction lines into strings that tests can compare. A test fills in the description, texts and
 * names, then calls Open, and only after that asks for routes or links. Generate runs a text
 * generator over such a route and passes the lines it collects through Row.
 */
#include "tests/routetext/generator_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "tarvo/routetext/route_text_output.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::test {

// A hit is copied into one shared slot, so the returned pointer shows the latest hit, and a
// caller's change to it does not reach the map. A miss returns null and leaves the slot alone.
Place* NodePlaces::FindByNode(std::uint32_t node) {
    const auto found = m_places.find(node);
    if (found == m_places.end()) return nullptr;
    m_currentPlace = found->second;
    return &m_currentPlace;
}

// The path needs the temporary folder, which is ready because dir is declared before definition.
TextNetwork::TextNetwork() : definition(dir.File("net.NET")) {
    description.metric = 0;
    description.generatorFlag = 1;
}

void TextNetwork::Open(bool withText) {
    netwriter::WriteNetwork(description, definition);
    if (withText) netwriter::WriteTextFiles(description, texts, definition);
    const auto file = [&](const char* extension) { return netwriter::SiblingFile(definition, extension).string(); };
    network = std::make_unique<BuiltNetwork>(file("LNK"), file("NOD"));
    // A failed assertion returns from Open alone; the caller runs on with the later pointers still
    // null.
    ASSERT_EQ(network->GetStatus(), 0);
    roads = std::make_unique<RoadDatabase>(file("RNM"));
    roads->LoadNames(file("RNS"));
    tree = std::make_unique<TreeBuild>(*network, RouteOptions());
    if (withText) {
        textDatabase = std::make_unique<FileTextDatabase>(*network, file("TXT"), file("TDX"));
        tokens = std::make_unique<TokenExpander>(file("TOK"));
    }
    // Only nodes listed in names by now get a gazetteer entry. PlaceAt still makes a place for any
    // other node, such as "Node4" for node 4.
    for (const auto& [node, name] : names) gazetteer.Add(PlaceAt(node));
}

Place TextNetwork::PlaceAt(std::uint32_t node) const {
    Place place;
    place.node = node;
    const auto found = names.find(node);
    place.name = found != names.end() ? found->second : "Node" + std::to_string(node);
    place.region = "Shire";
    return place;
}

Place TextNetwork::OffNetworkPlace(std::uint32_t node, const std::string& name, std::uint16_t accessDistance,
                                   std::uint16_t accessTime, std::uint8_t extraFlags) const {
    Place place;
    place.node = node;
    place.name = name;
    place.region = "Shire";
    place.flags = static_cast<std::uint8_t>(Place::kOffNetwork | extraFlags);
    place.accessDistance = accessDistance;
    place.accessTime = accessTime;
    return place;
}

std::unique_ptr<Route> TextNetwork::MakeRoute(const std::vector<Place>& places) {
    auto route = std::make_unique<Route>();
    EXPECT_TRUE(route->SetStart(places.at(0)));
    for (std::size_t i = 1; i < places.size(); ++i) EXPECT_TRUE(route->AddSection(places[i]));
    tree->RouteAll(*route);
    return route;
}

std::uint32_t TextNetwork::Link(std::uint16_t a, std::uint16_t b) const {
    for (std::uint32_t link = network->FirstLink(a); link < network->EndLink(a); ++link) {
        if (network->Link(link).toNode == b) return link;
    }
    ADD_FAILURE() << "no link from " << a << " to " << b;
    return 0;
}

std::string Row(const DirectionLine& line) {
    std::string row;
    if (line.startFlag != 0) row += "S:";
    if (line.legFlag != 0) row += "L:";
    if (line.headingFlag != 0) row += "H:";
    // One non-zero value prints all four, so a line with just a leg time of 20 reads 0.0 0.0 0.0
    // 20.0.
    if (line.distanceSoFar != 0 || line.legDistance != 0 || line.timeSoFar != 0 || line.legTime != 0) {
        char numbers[128];
        std::snprintf(numbers, sizeof numbers, "%.1f %.1f %.1f %.1f ", static_cast<double>(line.distanceSoFar),
                      static_cast<double>(line.legDistance), static_cast<double>(line.timeSoFar),
                      static_cast<double>(line.legTime));
        row += numbers;
    }
    if (!line.road.empty()) row += "[" + line.road + "] ";
    row += line.directions;
    if (!line.text.empty()) row += "{" + line.text + "}";
    if (!line.extra.empty()) row += "<" + line.extra + ">";
    return row;
}

std::vector<std::string> Rows(const std::vector<DirectionLine>& lines) {
    std::vector<std::string> rows;
    for (const auto& line : lines) rows.push_back(Row(line));
    return rows;
}

std::vector<std::string> Generate(TGTextGen& generator, const Route& route, const TextFilter* tokens) {
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, tokens);
    generator.SetRoute(route);
    generator.Generate(output);
    return Rows(lines);
}

}  // namespace tarvo::test
