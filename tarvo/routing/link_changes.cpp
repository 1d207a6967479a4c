/*
 * Keeps the closed links and the replaced link times as two sorted lists without duplicates, so
 * that each lookup is a binary search. The constructor sets up the order that Closed and TimeOf
 * rely on.
 */
#include "tarvo/routing/link_changes.h"

#include <algorithm>
#include <utility>

namespace tarvo {

LinkChanges::LinkChanges(std::vector<std::uint32_t> closed, std::vector<Time> times)
    : m_closed(std::move(closed)), m_times(std::move(times)) {
    std::sort(m_closed.begin(), m_closed.end());
    m_closed.erase(std::unique(m_closed.begin(), m_closed.end()), m_closed.end());
    // A stable sort keeps each link's times in the order given; the last
    // of them is kept.
    std::stable_sort(m_times.begin(), m_times.end(), [](const Time& a, const Time& b) { return a.link < b.link; });
    std::vector<Time> kept;
    kept.reserve(m_times.size());
    for (const Time& time : m_times) {
        // Link 5 at 30, link 2 at 10 and link 5 at 40 end as link 2 at 10 and link 5 at 40.
        if (!kept.empty() && kept.back().link == time.link)
            kept.back() = time;
        else
            kept.push_back(time);
    }
    m_times = std::move(kept);
}

bool LinkChanges::Closed(std::uint32_t link) const {
    return std::binary_search(m_closed.begin(), m_closed.end(), link);
}

std::uint16_t LinkChanges::TimeOf(std::uint32_t link, std::uint16_t networkTime) const {
    const auto at = std::lower_bound(m_times.begin(), m_times.end(), link,
                                     [](const Time& time, std::uint32_t l) { return time.link < l; });
    // The search may land on the next higher link, so the number is checked before its time is
    // used.
    return at != m_times.end() && at->link == link ? at->tenths : networkTime;
}

}  // namespace tarvo
