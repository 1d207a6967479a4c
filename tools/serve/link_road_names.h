#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace tarvo {
class BuiltNetwork;
class RoadNaming;
class TextDatabase;
class TokenExpander;
struct LinkTextRequest;
}  // namespace tarvo

namespace tarvo::cli {

struct EngineWorker;

/// The roads a network's links lie on, by two names: the label the road
/// column shows (the road names file's, up to 8 characters) and the whole
/// name a driver reads on the sign. The network keeps the whole name, "name
/// (ref)", the name or the ref alone, only in each link's text, on its
/// instruction-start line ("Start on" and the name, up to 60 bytes of raw
/// text); a link without such a line, or a network without link text, has
/// its label for its whole name. Both are Windows-1252, without trailing
/// spaces, empty for none.
/// Reads the link text through the engine's own database, so it is used on
/// the engine's thread only.
class LinkRoadNames {
public:
    /// The texts and tokens may be null (a network without link text); all
    /// must outlive the names.
    LinkRoadNames(const BuiltNetwork& network, const RoadNaming& roads, TextDatabase* texts,
                  const TokenExpander* tokens);
    ~LinkRoadNames();
    LinkRoadNames(const LinkRoadNames&) = delete;
    LinkRoadNames& operator=(const LinkRoadNames&) = delete;

    std::string Label(std::uint32_t link) const;
    std::string WholeName(std::uint32_t link);

private:
    /// The name on the link's instruction-start line; empty when it has none
    /// or its text cannot be read.
    std::string StartLineName(std::uint32_t link);

    const BuiltNetwork& m_network;
    const RoadNaming& m_roads;
    TextDatabase* m_texts;
    const TokenExpander* m_tokens;
    std::unique_ptr<LinkTextRequest> m_request;
};

/// The names of the roads of the worker's network, read through its engine.
LinkRoadNames WorkerRoadNames(EngineWorker& worker);

/// A road code of a link record as its label (Windows-1252), without the
/// spaces a name cut to 8 characters may end in; empty for none.
std::string RoadName(const RoadNaming& roads, std::uint16_t code);

}  // namespace tarvo::cli
