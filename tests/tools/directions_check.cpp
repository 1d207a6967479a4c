/*
 * Opens the sibling files of a written network and wires them into one text generator, which then
 * turns routes into direction lines. The constructor does all the loading, and each later call to
 * Directions reuses the same generator and token expander. The link text index is also read here
 * directly, as plain numbers, so that the selectors of a link can be looked up apart from the
 * generated text.
 */
#include "tests/tools/directions_check.h"

#include <fstream>
#include <iterator>

#include "tarvo/network/network_definition.h"
#include "tarvo/network/node_importance.h"
#include "tarvo/routetext/route_text_output.h"
#include "tarvo/routetext/tagged_line_processor.h"
#include "tools/netwriter/network_writer.h"

namespace tarvo::test {

NetworkDirections::NetworkDirections(const std::string& definition) {
    const auto file = [&](const char* extension) { return netwriter::SiblingFile(definition, extension).string(); };
    m_network = std::make_unique<BuiltNetwork>(file("LNK"), file("NOD"));
    m_roads = std::make_unique<RoadDatabase>(file("RNM"));
    m_roads->LoadNames(file("RNS"));
    m_tree = std::make_unique<TreeBuild>(*m_network, RouteOptions());
    // The importance file is opened before the move below, which leaves this local pointer null.
    auto importance = std::make_unique<NodeImportance>();
    importance->Open(file("IMP"));
    m_gazetteer = std::make_unique<GazetteerCTree>(file("GAZ"), file("GDX"), std::move(importance));
    m_texts = std::make_unique<FileTextDatabase>(*m_network, file("TXT"), file("TDX"));
    m_tokens = std::make_unique<TokenExpander>(file("TOK"));
    // The generator is handed raw pointers, so the members they point to are declared before it
    // and outlive it on destruction.
    m_generator = std::make_unique<TaggedTextGen>(std::make_unique<TaggedLineProcessor>(), m_network.get(),
                                                  m_roads.get(), m_texts.get(), m_gazetteer.get(), m_tree.get());
    m_generator->SetGeneratorFlag(NetworkDefinition(definition).GeneratorFlag());
    m_generator->Prepare();
    std::ifstream index(file("TDX"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(index)), std::istreambuf_iterator<char>());
    // Entry n belongs to link n, and a tail shorter than four bytes is dropped.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint32_t entry = 0;
        // The lowest byte comes first in the file, so 00 00 00 21 gives 0x21000000, which reads as
        // selector A 1 and selector B 2.
        for (int i = 3; i >= 0; --i)
            entry = entry << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        m_selectors.push_back(entry);
    }
}

std::vector<DirectionLine> NetworkDirections::Directions(const Route& route) {
    std::vector<DirectionLine> lines;
    RouteTextOutput output(lines, m_tokens.get());
    m_generator->SetRoute(route);
    m_generator->Generate(output);
    return lines;
}

bool IsTurnLine(const DirectionLine& line) {
    for (const char* phrase :
         {"Continue", "Bear ", "Turn ", "Enter the roundabout", "Leave the roundabout", "Take the "}) {
        // Searching backwards from position 0 can only match at the start, so "Take the 2nd exit"
        // counts and "Start on Main" does not.
        if (line.directions.rfind(phrase, 0) == 0) return true;
    }
    return false;
}

}  // namespace tarvo::test
