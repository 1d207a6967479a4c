#include "tools/serve/link_road_names.h"

#include <exception>

#include "tarvo/engine/engine_components.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/road_entry.h"
#include "tarvo/network/road_naming.h"
#include "tarvo/routetext/link_text_codes.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routetext/token_expander.h"
#include "tools/serve/engine_pool.h"

namespace tarvo::cli {

namespace {

// The phrase that opens an instruction-start line of a named road, followed
// by the space a token's expansion ends with.
constexpr char kStartOn[] = "Start on ";

}  // namespace

std::string RoadName(const RoadNaming& roads, std::uint16_t code) {
    RoadEntry entry;
    if (code == 0 || NamesNoRoad(code)) return {};
    // A code beyond the table (a damaged network) names no road.
    try {
        if (!roads.GetEntry(code, entry)) return {};
    } catch (const std::exception&) {
        return {};
    }
    std::string name = entry.Name();
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

LinkRoadNames WorkerRoadNames(EngineWorker& worker) {
    EngineComponents& components = worker.session.Engine().Components();
    return LinkRoadNames(worker.map.Network(), *components.roads, components.textDatabase.get(),
                         components.tokens.get());
}

LinkRoadNames::LinkRoadNames(const BuiltNetwork& network, const RoadNaming& roads, TextDatabase* texts,
                             const TokenExpander* tokens)
    : m_network(network), m_roads(roads), m_texts(tokens ? texts : nullptr), m_tokens(tokens) {
    if (m_texts) m_request = m_texts->newRequest();
}

LinkRoadNames::~LinkRoadNames() = default;

std::string LinkRoadNames::Label(std::uint32_t link) const {
    if (link == 0 || link > m_network.LinkCount()) return {};
    return RoadName(m_roads, m_network.Link(link).road);
}

std::string LinkRoadNames::WholeName(std::uint32_t link) {
    std::string name = StartLineName(link);
    return name.empty() ? Label(link) : name;
}

std::string LinkRoadNames::StartLineName(std::uint32_t link) {
    if (!m_request || link == 0 || link > m_network.LinkCount() || m_network.Link(link).IsBan()) return {};
    // A text the engine cannot read (a file changed under it, a token not
    // defined) names nothing: the label stands in.
    try {
        if (m_texts->readText(link, *m_request) == 0) return {};
        RawLinkText& text = *m_request->processor;
        TextData line;
        for (text.firstLine(line); line.hasData(); text.nextLine(line)) {
            if (line.length() < 2 || line.bytes()[0] != kCodeInstruction) continue;
            const std::string plain = m_tokens->expand(TextData(line.bytes() + 1, line.length() - 1));
            if (plain.compare(0, sizeof kStartOn - 1, kStartOn) != 0) return {};
            std::string name = plain.substr(sizeof kStartOn - 1);
            name.erase(name.find_last_not_of(' ') + 1);
            return name;
        }
    } catch (const std::exception&) {}
    return {};
}

}  // namespace tarvo::cli
