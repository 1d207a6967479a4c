#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routetext/link_text_codes.h"
#include "tarvo/routetext/raw_link_text.h"

namespace tarvo {

class BuiltNetwork;

/// The caller's handle for one stream of link texts: the raw text of the last
/// link read and that link's selectors. Made by TextDatabase::newRequest,
/// owned by the caller.
struct LinkTextRequest {
    std::unique_ptr<RawLinkText> processor = std::make_unique<RawLinkText>();
    std::uint32_t link = 0;
    /// Selectors of the link read: 0 to 7, or kNoTag (also before any read).
    std::uint32_t selectorA = kNoTag;
    std::uint32_t selectorB = kNoTag;
};

/// Finds the raw direction text of a link and hands it to a request's
/// RawLinkText. Holds the network (not owned) to check that a link exists and
/// may carry text.
///
/// @throws TextDatabase::xLinkOutOfRange for a link beyond the network or the
///         index, TextDatabase::xLinkIsBan for a banned-turn record,
///         TextDatabase::xTextDBMsg when a file cannot be read.
class TextDatabase {
public:
    /// A file cannot be opened, read or positioned.
    class TARVO_API xTextDBMsg : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };
    /// A link that has no text to give; base of the two kinds below.
    class TARVO_API xLink {
    public:
        explicit xLink(std::uint32_t link) : m_link(link) {}
        virtual ~xLink() = default;
        std::uint32_t Link() const { return m_link; }

    private:
        std::uint32_t m_link;
    };
    class TARVO_API xLinkOutOfRange : public xLink {
    public:
        using xLink::xLink;
    };
    class TARVO_API xLinkIsBan : public xLink {
    public:
        using xLink::xLink;
    };

    explicit TextDatabase(const BuiltNetwork& network) : m_network(network) {}
    virtual ~TextDatabase() = default;
    TextDatabase(const TextDatabase&) = delete;
    TextDatabase& operator=(const TextDatabase&) = delete;

    /// Reads the link's text into the request; the result is the request
    /// processor's load result (non-zero when the text was taken). This base
    /// only prepares the request and checks the link.
    virtual int readText(std::uint32_t link, LinkTextRequest& request);
    /// The link's selectors. This base gives kNoTag for both after checking
    /// the link. Returns 1.
    virtual int readSelectors(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB);
    /// The number of index entries.
    virtual std::uint32_t count() = 0;
    /// A new request with an empty RawLinkText; null when memory runs out.
    virtual std::unique_ptr<LinkTextRequest> newRequest() = 0;
    /// Returns 1 when the link exists in the network and is no banned-turn
    /// record.
    virtual int checkLink(std::uint32_t link);

protected:
    const BuiltNetwork& m_network;
};

}  // namespace tarvo
