/*
 * Checks links and prepares requests ahead of the actual reading. Selectors are reset before the
 * check, which may throw, so a rejected link leaves kNoTag here and not the previous link's
 * values.
 */
#include "tarvo/routetext/text_database.h"

#include "tarvo/network/built_network.h"

namespace tarvo {

int TextDatabase::readText(std::uint32_t link, LinkTextRequest& request) {
    request.link = link;
    request.selectorA = kNoTag;
    request.selectorB = kNoTag;
    return checkLink(link);
}

int TextDatabase::readSelectors(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) {
    selectorA = kNoTag;
    selectorB = kNoTag;
    checkLink(link);
    return 1;
}

int TextDatabase::checkLink(std::uint32_t link) {
    if (link > m_network.LinkCount()) throw xLinkOutOfRange(link);
    if (m_network.Link(link).IsBan()) throw xLinkIsBan(link);
    return 1;
}

}  // namespace tarvo
