#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tarvo/routetext/text_index_entry.h"

namespace tarvo {

/// The last few link texts read from the link text files, with their
/// selectors. Describing a route reads each link's text several times: for
/// itself, as the next link's selectors, and in the look-ahead of the merge
/// test. The files do not change while the network is open (its node and
/// link tables were read once at open, and the texts must match them), so
/// the bytes read once serve the later reads of the same link.
class RecentLinkTexts {
public:
    struct Text {
        std::uint32_t link = 0;
        std::uint32_t selectorA = 0;
        std::uint32_t selectorB = 0;
        std::size_t size = 0;  ///< 0: the slot holds nothing
        std::array<unsigned char, kMaxLinkTextRead> bytes{};
    };

    /// The link's text when it was read lately, else nothing.
    const Text* Find(std::uint32_t link) const {
        for (const Text& text : m_texts)
            if (text.size != 0 && text.link == link) return &text;
        return nullptr;
    }

    /// The slot to read a link's text into: the one read longest ago. It
    /// holds nothing until the read succeeds and sets its size.
    Text& Replace(std::uint32_t link) {
        Text& text = m_texts[m_next];
        m_next = (m_next + 1) % m_texts.size();
        text.link = link;
        text.size = 0;
        return text;
    }

private:
    /// A link's own read, its look-ahead and its successor's selectors span
    /// two links; a few more slots cover the engine's other readers.
    std::array<Text, 4> m_texts{};
    std::size_t m_next = 0;
};

}  // namespace tarvo
