#pragma once

#include <cstdint>
#include <vector>

namespace tarvo {

/// The closed links and changed link times of one query of the query
/// interface: a closed link is never driven, a changed link's time (tenths
/// of a minute, the records' unit) stands for the network's. The lists are
/// kept sorted by link, each link once; the caller has checked that every
/// link is an ordinary link of the network. The specified operations never
/// make one.
class LinkChanges {
public:
    /// A changed time: the link and its new time in tenths of a minute.
    struct Time {
        std::uint32_t link = 0;
        std::uint16_t tenths = 0;
    };

    LinkChanges() = default;
    /// Takes the lists in any order, with repeats; of two times for one
    /// link, the later in the list counts.
    LinkChanges(std::vector<std::uint32_t> closed, std::vector<Time> times);

    bool Empty() const { return m_closed.empty() && m_times.empty(); }
    bool Closed(std::uint32_t link) const;
    /// The link's time under the changes: its changed time, else the
    /// network's `networkTime`.
    std::uint16_t TimeOf(std::uint32_t link, std::uint16_t networkTime) const;

    const std::vector<std::uint32_t>& ClosedLinks() const { return m_closed; }
    const std::vector<Time>& Times() const { return m_times; }

private:
    std::vector<std::uint32_t> m_closed;
    std::vector<Time> m_times;
};

}  // namespace tarvo
