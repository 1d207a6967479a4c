#include "tarvo/routing/tree_build.h"

#include <algorithm>
#include <new>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/route_section.h"

namespace tarvo {

namespace {

/// The largest cost a label can hold. A cost of 0x7FFFFFFF would be labelled
/// -0x7FFFFFFF, which is UNREACHED, so ways that dear count as unreachable.
constexpr std::int64_t kLargestCost = 0x7FFFFFFE;

}  // namespace

TreeBuild::TreeBuild(const BuiltNetwork& network, const RouteOptions& options)
    : m_network(network), m_defaultOptions(options), m_currentOptions(&m_defaultOptions) {
    const std::size_t entries = static_cast<std::size_t>(network.LinkCount()) + 1;
    try {
        m_label.assign(entries, UNREACHED);
        m_pred.assign(entries, 0);
        m_linkCost.assign(entries, 0);
        m_workArea.assign(entries, 0);
        m_valid = true;
    } catch (const std::bad_alloc&) {
        m_label = {};
        m_pred = {};
        m_linkCost = {};
        m_workArea = {};
        m_valid = false;
    }
}

TreeBuild::~TreeBuild() = default;

bool TreeBuild::Build(std::uint32_t startNode) {
    std::int64_t limit = kNoLimit;
    std::uint32_t target = 0;
    if (startNode == 0 || startNode > m_network.NodeCount() || !m_valid) {
        // The pending target and limit belong to this Build even when it
        // cannot start; left behind they would steer an unrelated search.
        m_pendingTarget = 0;
        m_pendingLimit = 0;
        return false;
    }
    for (int pass = 0;; ++pass) {
        if (m_pendingLimit != 0) {
            limit = m_pendingLimit;
            m_pendingLimit = 0;
        }
        if (m_pendingTarget != 0) {
            target = m_pendingTarget;
            m_pendingTarget = 0;
        }
        if (pass == 0) ComputeLinkCosts();
        Search(startNode, target, limit);
        if (target == 0 || BestLinkInto(target) != 0 || pass == 1) return true;
        if (ReopenAvoided(Avoided) == 0) return false;
    }
}

void TreeBuild::Search(std::uint32_t start, std::uint32_t target, std::int64_t& limit) {
    std::fill(m_label.begin(), m_label.end(), UNREACHED);
    std::fill(m_pred.begin(), m_pred.end(), 0u);

    const LinkRecord* links = &m_network.Link(0);
    std::int32_t* label = m_label.data();
    std::uint32_t* pred = m_pred.data();
    std::int32_t* linkCost = m_linkCost.data();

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

    for (std::uint32_t m = m_network.FirstLink(start); m < m_network.EndLink(start); ++m) {
        if (links[m].IsBan() || linkCost[m] < 0) continue;
        label[m] = -(linkCost[m] & ~BAN_MARK);
        pushCurrent(m);
    }

    const std::int64_t largest = std::min(limit, kLargestCost);
    limit = largest;
    for (;;) {
        if (currentIsUpper ? upper == bottom : lower == top) {
            if (currentIsUpper ? lower == top : upper == bottom) break;
            currentIsUpper = !currentIsUpper;
        }
        const std::uint32_t l = currentIsUpper ? *--upper : *lower++;
        const std::int32_t cur = -label[l];
        label[l] = cur;
        const LinkRecord& arriving = links[l];
        const std::uint32_t x = arriving.toNode;
        // The node l leaves from: its predecessor's far end, or the start.
        const std::uint32_t from = pred[l] != 0 ? links[pred[l]].toNode : start;

        const std::uint32_t end = m_network.EndLink(x);
        for (std::uint32_t m = m_network.FirstLink(x); m < end; ++m) {
            const LinkRecord& record = links[m];
            if (record.IsBan()) {
                if (record.BanFromNode() == from && record.BanRoadIn() == arriving.road) {
                    const std::uint32_t k = m_network.FindLink(x, record.BanToNode(), record.BanRoadOut());
                    if (k != 0 && linkCost[k] >= 0) linkCost[k] |= BAN_MARK;
                }
                continue;
            }
            const std::int32_t c = linkCost[m];
            if (c < 0) continue;
            if ((c & BAN_MARK) != 0) {
                linkCost[m] = c & ~BAN_MARK;
                continue;
            }
            const std::uint32_t y = record.toNode;
            if (y == from) continue;  // no U-turn, not even over a parallel link
            const std::int64_t nc = static_cast<std::int64_t>(cur) + c;
            if (nc > limit) continue;
            if (y == start) continue;  // no link into the start is labelled
            const std::int32_t old = label[m];
            if (old > 0) {
                if (old <= nc) continue;
                pushCurrent(m);
            } else {
                if (-static_cast<std::int64_t>(old) <= nc) continue;
                if (old == UNREACHED) pushNext(m);
            }
            label[m] = static_cast<std::int32_t>(-nc);
            pred[m] = l;
            if (target != 0 && y == target) limit = nc;
        }
    }
}

std::uint32_t TreeBuild::BestLinkInto(std::uint32_t node) {
    std::uint32_t best = 0;
    std::int32_t bestLabel = 0;
    const std::uint32_t linkCount = m_valid ? m_network.LinkCount() : 0;
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        if (m_network.Link(l).toNode != node) continue;
        const std::int32_t value = m_label[l];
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
    for (std::uint32_t l = BestLinkInto(node); l != 0; l = m_pred[l]) {
        sum += static_cast<std::uint32_t>(m_linkCost[l] & ~BAN_MARK);
    }
    return sum;
}

bool TreeBuild::ExtractPath(RouteSection& section) {
    const std::uint32_t endNode = section.EndPlace().node;
    const std::uint32_t linkCount = m_valid ? m_network.LinkCount() : 0;
    std::uint32_t chosen = 0;
    std::int64_t chosenCost = kNoLimit;
    for (std::uint32_t l = 1; l <= linkCount; ++l) {
        if (m_network.Link(l).toNode != endNode) continue;
        const std::int64_t cost = m_label[l] == UNREACHED ? kNoLimit : m_label[l];
        if (cost < chosenCost) {
            chosen = l;
            chosenCost = cost;
        }
    }
    if (chosen == 0) return false;

    // Turn the chain round so that it runs forward from the start link.
    std::uint32_t first = 0;
    for (std::uint32_t l = chosen; l != 0;) {
        const std::uint32_t previous = m_pred[l];
        m_pred[l] = first;
        first = l;
        l = previous;
    }
    // A section refuses links past its capacity; the path is then cut short.
    for (std::uint32_t l = first; l != 0; l = m_pred[l]) {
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
