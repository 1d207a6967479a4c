#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/gazetteer/gazetteer_c_tree.h"
#include "tarvo/network/built_network.h"
#include "tarvo/network/road_database.h"
#include "tarvo/routetext/file_text_database.h"
#include "tarvo/routetext/tagged_text_gen.h"
#include "tarvo/routetext/text_record.h"
#include "tarvo/routetext/token_expander.h"
#include "tarvo/routing/route.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo::test {

/// The route text components of a written network, opened as the engine
/// opens them for text format 0, to turn routes into direction lines.
class NetworkDirections {
public:
    explicit NetworkDirections(const std::string& definition);

    const BuiltNetwork& Network() const { return *m_network; }
    TreeBuild& Tree() { return *m_tree; }

    /// The direction lines of a calculated route.
    std::vector<DirectionLine> Directions(const Route& route);

    /// Selector A and B of a link, from the link text index file.
    std::uint32_t SelectorA(std::uint32_t link) const { return m_selectors.at(link) >> 24 & 0xF; }
    std::uint32_t SelectorB(std::uint32_t link) const { return m_selectors.at(link) >> 28 & 0xF; }

private:
    std::unique_ptr<BuiltNetwork> m_network;
    std::unique_ptr<RoadDatabase> m_roads;
    std::unique_ptr<TreeBuild> m_tree;
    std::unique_ptr<GazetteerCTree> m_gazetteer;
    std::unique_ptr<FileTextDatabase> m_texts;
    std::unique_ptr<TokenExpander> m_tokens;
    std::unique_ptr<TaggedTextGen> m_generator;
    std::vector<std::uint32_t> m_selectors;
};

/// Whether a line of directions tells a turn (or a roundabout) rather than
/// the start or a distance.
bool IsTurnLine(const DirectionLine& line);

}  // namespace tarvo::test
