#include "tarvo/routing/tree_build.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route_section.h"

namespace tarvo {

namespace {

/// The largest cost a label can hold. A cost of 0x7FFFFFFF would be labelled
/// -0x7FFFFFFF, which is UNREACHED, so ways that dear count as unreachable.
constexpr std::int64_t kLargestCost = 0x7FFFFFFE;

/// One target: the bound falls to the cost of each new way into it.
struct TargetBound {
    std::uint32_t target;

    void Reached(std::uint32_t, std::uint32_t node, std::int64_t cost, std::int64_t& bound) const {
        if (target != 0 && node == target) bound = cost;
    }
    /// The links out of the start bound nothing.
    void ReachedAtStart(std::uint32_t, std::uint32_t, std::int64_t, std::int64_t&) const {}
};

/// Several nodes and links: the bound stays until each has a way, then falls
/// to the dearest of their best ways (into a node, or along a link to its
/// far end). A way is found at most at the bound, so every node's and
/// link's best way is found exactly as without it. Keeps the best costs in
/// the tree's own room, so that a Build allocates nothing.
class HorizonBound {
public:
    HorizonBound(const std::vector<std::uint32_t>& nodes, const std::vector<std::uint32_t>& links,
                 std::vector<std::int64_t>& best, const std::vector<std::uint8_t>& markedNodes,
                 const std::vector<std::uint8_t>& markedLinks, std::uint32_t start)
        : m_nodes(nodes), m_links(links), m_best(best), m_markedNodes(markedNodes), m_markedLinks(markedLinks) {
        // The start is never reached (no link into it is labelled); it
        // counts as reached at no cost.
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            m_best[i] = m_nodes[i] == start ? 0 : kUnreached;
            if (m_nodes[i] != start) ++m_unreached;
        }
        for (std::size_t i = 0; i < m_links.size(); ++i) m_best[m_nodes.size() + i] = kUnreached;
        m_unreached += m_links.size();
    }

    void Reached(std::uint32_t link, std::uint32_t node, std::int64_t cost, std::int64_t& bound) {
        if (m_markedNodes[node] != 0) {
            const auto at = std::find(m_nodes.begin(), m_nodes.end(), node);
            Improve(static_cast<std::size_t>(at - m_nodes.begin()), cost, bound);
        }
        if (m_markedLinks[link] != 0) {
            const auto at = std::find(m_links.begin(), m_links.end(), link);
            Improve(m_nodes.size() + static_cast<std::size_t>(at - m_links.begin()), cost, bound);
        }
    }

    /// A link out of the start is a way into its far end like any other.
    void ReachedAtStart(std::uint32_t link, std::uint32_t node, std::int64_t cost, std::int64_t& bound) {
        Reached(link, node, cost, bound);
    }

private:
    static constexpr std::int64_t kUnreached = -1;

    void Improve(std::size_t i, std::int64_t cost, std::int64_t& bound) {
        if (m_best[i] == kUnreached) --m_unreached;
        if (m_best[i] == kUnreached || cost < m_best[i]) m_best[i] = cost;
        if (m_unreached == 0) bound = *std::max_element(m_best.begin(), m_best.end());
    }

    const std::vector<std::uint32_t>& m_nodes;
    const std::vector<std::uint32_t>& m_links;
    std::vector<std::int64_t>& m_best;
    const std::vector<std::uint8_t>& m_markedNodes;
    const std::vector<std::uint8_t>& m_markedLinks;
    std::size_t m_unreached = 0;
};

}  // namespace

TreeBuild::TreeBuild(const BuiltNetwork& network, const RouteOptions& options)
    : m_network(network), m_defaultOptions(options), m_currentOptions(&m_defaultOptions) {
    const std::size_t entries = static_cast<std::size_t>(network.LinkCount()) + 1;
    try {
        m_labels.assign(entries, LinkLabel{UNREACHED, 0});
        m_links.resize(entries);
        for (std::size_t l = 0; l < entries; ++l) m_links[l] = SearchLink{network.Link(l).toNode, 0};
        m_workArea.assign(entries, 0);
        m_inHorizon.assign(static_cast<std::size_t>(network.NodeCount()) + 1, 0);
        m_inHorizonLinks.assign(entries, 0);
        m_valid = IndexLinks();
    } catch (const std::bad_alloc&) {
        m_valid = false;
    }
    if (!m_valid) {
        m_labels = {};
        m_links = {};
        m_workArea = {};
        m_inHorizon = {};
        m_inHorizonLinks = {};
        m_incomingStart = {};
        m_incoming = {};
        m_bannedTurnLinks = {};
    }
}

bool TreeBuild::IndexLinks() {
    const std::uint32_t nodeCount = m_network.NodeCount();
    const std::uint32_t linkCount = m_network.LinkCount();
    // Room for the costs' options beside the defaults, so that remembering
    // the options of a route or a chart seldom finds the lists too short.
    constexpr std::size_t kKeptAvoidEntries = 32;
    try {
        m_costOptions = m_defaultOptions;
        m_costOptions.avoidRoads.reserve(std::max(kKeptAvoidEntries, m_defaultOptions.avoidRoads.size()));
        m_costOptions.avoidSections.reserve(std::max(kKeptAvoidEntries, m_defaultOptions.avoidSections.size()));

        m_incomingStart.assign(static_cast<std::size_t>(nodeCount) + 2, 0);
        for (std::uint32_t l = 1; l <= linkCount; ++l) {
            const std::uint32_t to = m_network.Link(l).toNode;
            if (to != 0 && to <= nodeCount) ++m_incomingStart[to + 1];
        }
        for (std::uint32_t n = 1; n <= nodeCount + 1; ++n) m_incomingStart[n] += m_incomingStart[n - 1];
        m_incoming.assign(m_incomingStart[nodeCount + 1], 0);
        std::vector<std::uint32_t> next(m_incomingStart.begin(), m_incomingStart.end() - 1);
        for (std::uint32_t l = 1; l <= linkCount; ++l) {
            const std::uint32_t to = m_network.Link(l).toNode;
            if (to != 0 && to <= nodeCount) m_incoming[next[to]++] = l;
        }

        m_bannedTurnLinks.clear();
        for (std::uint32_t node = 1; node <= nodeCount; ++node) {
            for (std::uint32_t m = m_network.FirstLink(node); m < m_network.EndLink(node); ++m) {
                const LinkRecord& record = m_network.Link(m);
                if (!record.IsBan()) continue;
                const std::uint32_t k = m_network.FindLink(node, record.BanToNode(), record.BanRoadOut());
                if (k != 0) m_bannedTurnLinks.push_back(k);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

TreeBuild::~TreeBuild() = default;

void TreeBuild::SetPendingHorizon(std::span<const std::uint32_t> nodes) noexcept { SetPendingHorizon(nodes, {}); }

void TreeBuild::SetPendingHorizon(std::span<const std::uint32_t> nodes, std::span<const std::uint32_t> links) noexcept {
    ClearHorizon();
    if (!m_valid) return;
    try {
        for (const std::uint32_t node : nodes) {
            if (node == 0 || node > m_network.NodeCount() || m_inHorizon[node] != 0) continue;
            m_horizon.push_back(node);
            m_inHorizon[node] = 1;
        }
        for (const std::uint32_t link : links) {
            if (link == 0 || link > m_network.LinkCount() || m_links[link].toNode == 0 || m_inHorizonLinks[link] != 0)
                continue;
            m_horizonLinks.push_back(link);
            m_inHorizonLinks[link] = 1;
        }
        m_horizonBest.resize(m_horizon.size() + m_horizonLinks.size());
    } catch (const std::bad_alloc&) {
        ClearHorizon();
    }
}

void TreeBuild::ClearHorizon() noexcept {
    for (const std::uint32_t node : m_horizon) m_inHorizon[node] = 0;
    for (const std::uint32_t link : m_horizonLinks) m_inHorizonLinks[link] = 0;
    m_horizon.clear();
    m_horizonLinks.clear();
}

bool TreeBuild::Build(std::uint32_t startNode) {
    std::int64_t limit = kNoLimit;
    std::uint32_t target = 0;
    if (startNode == 0 || startNode > m_network.NodeCount() || !m_valid) {
        // The pending target, limit and horizon belong to this Build even
        // when it cannot start; left behind they would steer an unrelated
        // search.
        m_pendingTarget = 0;
        m_pendingLimit = 0;
        ClearHorizon();
        return false;
    }
    if (m_pendingTarget == 0 && !(m_horizon.empty() && m_horizonLinks.empty())) {
        if (m_pendingLimit != 0) limit = m_pendingLimit;
        m_pendingLimit = 0;
        PrepareLinkCosts();
        HorizonBound bound(m_horizon, m_horizonLinks, m_horizonBest, m_inHorizon, m_inHorizonLinks, startNode);
        Search<false>(startNode, 0, 0, bound, limit);
        ClearHorizon();
        return true;
    }
    ClearHorizon();
    for (int pass = 0;; ++pass) {
        if (m_pendingLimit != 0) {
            limit = m_pendingLimit;
            m_pendingLimit = 0;
        }
        if (m_pendingTarget != 0) {
            target = m_pendingTarget;
            m_pendingTarget = 0;
        }
        if (pass == 0) PrepareLinkCosts();
        TargetBound bound{target};
        Search<false>(startNode, 0, 0, bound, limit);
        if (target == 0 || BestLinkInto(target) != 0 || pass == 1) return true;
        if (m_avoidedLinks == 0 || ReopenAvoided(Avoided) == 0) return false;
    }
}

bool TreeBuild::BuildAfter(std::uint32_t link, double share) {
    const bool usable = m_valid && link != 0 && link <= m_network.LinkCount() && m_links[link].toNode != 0 &&
                        m_links[link].toNode <= m_network.NodeCount();
    m_pendingTarget = 0;
    if (!usable) {
        m_pendingLimit = 0;
        ClearHorizon();
        return false;
    }
    std::int64_t limit = m_pendingLimit != 0 ? m_pendingLimit : kNoLimit;
    m_pendingLimit = 0;
    PrepareLinkCosts();
    // A link the options close is still driven from a stop on it, at its
    // base cost.
    const std::int32_t cost = m_links[link].cost;
    const double whole = cost < 0 ? -static_cast<double>(cost) : static_cast<double>(cost & ~BAN_MARK);
    const auto start = static_cast<std::int64_t>(std::lround(whole * std::clamp(share, 0.0, 1.0)));
    HorizonBound bound(m_horizon, m_horizonLinks, m_horizonBest, m_inHorizon, m_inHorizonLinks, m_links[link].toNode);
    Search<true>(m_links[link].toNode, link, start, bound, limit);
    ClearHorizon();
    return true;
}

template <bool kAfterLink, class Bound>
void TreeBuild::Search(std::uint32_t start, std::uint32_t arrivedBy, std::int64_t arrivalCost, Bound& reach,
                       std::int64_t& limit) {
    std::fill(m_labels.begin(), m_labels.end(), LinkLabel{UNREACHED, 0});

    const LinkRecord* records = &m_network.Link(0);
    SearchLink* links = m_links.data();
    LinkLabel* labels = m_labels.data();

    // Two last-in-first-out stacks in one array: `upper` grows upward from
    // the first entry, `lower` downward from the last. New ground goes on the
    // next list; a link improved after its expansion goes back on the current
    // one. When the current list empties, the two exchange roles.
    std::uint32_t* const bottom = m_workArea.data();
    std::uint32_t* const top = bottom + m_workArea.size();
    std::uint32_t* upper = bottom;  // one past the upper stack's last entry
    std::uint32_t* lower = top;     // the lower stack's last entry
    bool currentIsUpper = true;
    const auto pushCurrent = [&](std::uint32_t link) {
        if (currentIsUpper)
            *upper++ = link;
        else
            *--lower = link;
    };
    const auto pushNext = [&](std::uint32_t link) {
        if (currentIsUpper)
            *--lower = link;
        else
            *upper++ = link;
    };

    // Kept in a local while the search runs: nothing the loop writes can
    // change it behind the compiler's back.
    std::int64_t bound = std::min(limit, kLargestCost);

    // The turns out of node x for a driver who arrived over link l (0 for
    // the link a search after a link arrived by, whose label is not kept)
    // from node `from` on road `road`, at cost cur.
    const auto expand = [&](std::uint32_t l, std::uint32_t x, std::uint32_t from, std::uint16_t road,
                            std::int64_t cur) {
        const std::uint32_t end = m_network.EndLink(x);
        for (std::uint32_t m = m_network.FirstLink(x); m < end; ++m) {
            const std::uint32_t y = links[m].toNode;
            if (y == 0) {  // a banned turn, read from its record
                const LinkRecord& ban = records[m];
                if (ban.BanFromNode() == from && ban.BanRoadIn() == road) {
                    const std::uint32_t k = m_network.FindLink(x, ban.BanToNode(), ban.BanRoadOut());
                    if (k != 0 && links[k].cost >= 0) links[k].cost |= BAN_MARK;
                }
                continue;
            }
            const std::int32_t c = links[m].cost;
            if (c < 0) continue;
            if ((c & BAN_MARK) != 0) {
                links[m].cost = c & ~BAN_MARK;
                continue;
            }
            if (y == from) continue;  // no U-turn, not even over a parallel link
            const std::int64_t nc = cur + c;
            if (nc > bound) continue;
            if (!kAfterLink && y == start) continue;  // no link into the start is labelled
            LinkLabel& reached = labels[m];
            const std::int32_t old = reached.label;
            if (old > 0) {
                if (old <= nc) continue;
                pushCurrent(m);
            } else {
                if (-static_cast<std::int64_t>(old) <= nc) continue;
                if (old == UNREACHED) pushNext(m);
            }
            reached.label = static_cast<std::int32_t>(-nc);
            reached.pred = l;
            reach.Reached(m, y, nc, bound);
        }
    };

    if constexpr (kAfterLink) {
        // The links out of the start are the turns from the link arrived
        // by; its own label is left for a way round back onto it.
        expand(0, start, m_network.FromNode(arrivedBy), records[arrivedBy].road, arrivalCost);
    } else {
        for (std::uint32_t m = m_network.FirstLink(start); m < m_network.EndLink(start); ++m) {
            if (links[m].toNode == 0 || links[m].cost < 0) continue;
            labels[m].label = -(links[m].cost & ~BAN_MARK);
            pushCurrent(m);
            reach.ReachedAtStart(m, links[m].toNode, links[m].cost & ~BAN_MARK, bound);
        }
    }

    for (;;) {
        if (currentIsUpper ? upper == bottom : lower == top) {
            if (currentIsUpper ? lower == top : upper == bottom) break;
            currentIsUpper = !currentIsUpper;
        }
        const std::uint32_t l = currentIsUpper ? *--upper : *lower++;
        const std::int32_t cur = -labels[l].label;
        labels[l].label = cur;
        // The node l leaves from: its predecessor's far end, or the start.
        const std::uint32_t p = labels[l].pred;
        const std::uint32_t from = p != 0 ? links[p].toNode : start;
        expand(l, links[l].toNode, from, records[l].road, cur);
    }
    limit = bound;
}

std::span<const std::uint32_t> TreeBuild::IncomingLinks(std::uint32_t node) const {
    if (!m_valid || node == 0 || node > m_network.NodeCount()) return {};
    return {m_incoming.data() + m_incomingStart[node], m_incoming.data() + m_incomingStart[node + 1]};
}

std::uint32_t TreeBuild::BestLinkInto(std::uint32_t node) {
    std::uint32_t best = 0;
    std::int32_t bestLabel = 0;
    for (const std::uint32_t l : IncomingLinks(node)) {
        const std::int32_t value = m_labels[l].label;
        if (value >= 1 && (best == 0 || value < bestLabel)) {
            best = l;
            bestLabel = value;
        }
    }
    m_bestLink = best;
    return best;
}

std::uint32_t TreeBuild::CostTo(std::uint32_t node) {
    std::uint32_t sum = 0;
    for (std::uint32_t l = BestLinkInto(node); l != 0; l = m_labels[l].pred) {
        sum += static_cast<std::uint32_t>(m_links[l].cost & ~BAN_MARK);
    }
    return sum;
}

bool TreeBuild::ExtractPath(RouteSection& section) {
    std::uint32_t chosen = 0;
    std::int64_t chosenCost = kNoLimit;
    for (const std::uint32_t l : IncomingLinks(section.EndPlace().node)) {
        const std::int32_t label = m_labels[l].label;
        const std::int64_t cost = label == UNREACHED ? kNoLimit : label;
        if (cost < chosenCost) {
            chosen = l;
            chosenCost = cost;
        }
    }
    if (chosen == 0) return false;

    // Turn the chain round so that it runs forward from the start link.
    std::uint32_t first = 0;
    for (std::uint32_t l = chosen; l != 0;) {
        const std::uint32_t previous = m_labels[l].pred;
        m_labels[l].pred = first;
        first = l;
        l = previous;
    }
    // A section refuses links past its capacity; the path is then cut short.
    for (std::uint32_t l = first; l != 0; l = m_labels[l].pred) {
        const LinkRecord& record = m_network.Link(l);
        section.AddLink(l, record.distance, record.time);
    }
    return true;
}

TreeBuild::ScopedOptions::ScopedOptions(TreeBuild& tree, const RouteOptions* options)
    : m_tree(tree), m_previous(tree.m_currentOptions) {
    if (options != nullptr) tree.m_currentOptions = options;
}

TreeBuild::ScopedOptions::~ScopedOptions() { m_tree.m_currentOptions = m_previous; }

}  // namespace tarvo
