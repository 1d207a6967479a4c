// How the options in force turn link records into search costs.

#include <algorithm>

#include "tarvo/network/built_network.h"
#include "tarvo/routing/link_changes.h"
#include "tarvo/routing/tree_build.h"

namespace tarvo {

namespace {

// Attribute bits that the options test.
constexpr std::uint16_t kGradeBits = 0x0003;
// Both bits must be set for a match, so 0x0004 or 0x0008 alone closes nothing.
constexpr std::uint16_t kAttr2and3 = 0x000C;
constexpr std::uint16_t kAttr7 = 0x0080;
constexpr std::uint16_t kAttr9 = 0x0200;
constexpr std::uint16_t kAttr10 = 0x0400;
constexpr std::uint16_t kAttr11and12 = 0x1800;
constexpr std::uint16_t kAttr12 = 0x1000;
constexpr std::uint16_t kAttr13 = 0x2000;

// Caps a tripled cost so that it stays a positive 32-bit number; a wrapped one would turn negative
// and read as unusable.
constexpr std::int32_t kLargestPenalisedCost = 0x7FFFFFFE;

/// True when the options change no link's cost: every link costs its base.
bool ChangesNoLink(const RouteOptions& o) {
    // An option that ClassifyLink tests must be tested here too, or the plain fill would ignore
    // it. costMode is left out because it picks the base cost and does not alter it.
    return o.penaliseGrade3 == 0 && o.avoidAttr7 == 0 && o.closeAttr2and3 == 0 && o.avoidAttr9 == 0 &&
           o.penaliseGrade1 == 0 && o.closeAttr12 == 0 && o.favourAttr13 == 0 && o.closeAttr10 == 0 &&
           o.levelLimit == 0 && o.avoidRoads.empty() && o.avoidSections.empty();
}

/// True when the two options give every link the same cost. Avoided roads
/// count by number, avoided sections by their nodes and road: names play no
/// part once resolved.
bool CostAlike(const RouteOptions& a, const RouteOptions& b) {
    // Only "by time or not" matters of costMode, since every value other than 1 reads the
    // distance. A difference reported without need costs no more than a fresh fill.
    const bool flagsAlike = a.penaliseGrade3 == b.penaliseGrade3 && a.avoidAttr7 == b.avoidAttr7 &&
                            a.closeAttr2and3 == b.closeAttr2and3 && a.avoidAttr9 == b.avoidAttr9 &&
                            a.penaliseGrade1 == b.penaliseGrade1 && a.closeAttr12 == b.closeAttr12 &&
                            a.favourAttr13 == b.favourAttr13 && a.closeAttr10 == b.closeAttr10 &&
                            a.levelLimit == b.levelLimit && (a.costMode == 1) == (b.costMode == 1);
    // The lists are compared in order, so the same roads listed differently count as a difference
    // and lead to a refill with equal costs.
    return flagsAlike &&
           std::equal(a.avoidRoads.begin(), a.avoidRoads.end(), b.avoidRoads.begin(), b.avoidRoads.end(),
                      [](const RoadEntry& x, const RoadEntry& y) { return x.road == y.road; }) &&
           std::equal(a.avoidSections.begin(), a.avoidSections.end(), b.avoidSections.begin(), b.avoidSections.end(),
                      [](const AvoidSection& x, const AvoidSection& y) {
                          return x.nodeA == y.nodeA && x.nodeB == y.nodeB && x.road == y.road;
                      });
}

/// A link's search cost from its base cost and its class under the options
/// (negative: unusable, magnitude the base cost).
std::int32_t CostOfClass(std::int32_t base, TreeBuild::LinkClass linkClass) {
    switch (linkClass) {
        case TreeBuild::Normal:
            return base;
        case TreeBuild::Favoured:
            // Halving rounds down, so 5 becomes 2, and a base of 1 would become 0. The floor keeps
            // the cost positive, which ApplyLinkChanges relies on when it closes a link.
            return std::max(base >> 1, 1);
        case TreeBuild::Penalised:
            // The product is formed in 64 bits, so that it cannot overflow before the cap is
            // applied.
            return static_cast<std::int32_t>(
                std::min<std::int64_t>(3 * static_cast<std::int64_t>(base), kLargestPenalisedCost));
        case TreeBuild::Avoided:
        case TreeBuild::Closed:
            // The sign alone marks the link unusable, and ReopenAvoided gets the base back by
            // negating it.
            return -base;
    }
    return base;
}

}  // namespace

void TreeBuild::PrepareLinkCosts() {
    // The comparison is by value, so options edited in place since the fill are noticed even
    // though the pointer is the same.
    if (!m_costsKept || !CostAlike(m_costOptions, *m_currentOptions)) {
        ComputeLinkCosts();
        return;
    }
    // A search leaves a mark on a link it did not come back to; filled
    // afresh, the costs would carry none.
    for (const std::uint32_t link : m_bannedTurnLinks) {
        // A negative cost must be left out: -5 is 0xFFFFFFFB, which has the mark's bit set as part
        // of its sign pattern, and clearing it would give -1073741829.
        if (m_links[link].cost >= 0) m_links[link].cost &= ~BAN_MARK;
    }
    // Changes set since the last fill reach kept costs here. This follows the clearing of the
    // marks, so that the saved costs carry none.
    if (m_changes != nullptr && !m_changesApplied) ApplyLinkChanges();
}

void TreeBuild::RememberCostOptions(const RouteOptions& options) noexcept {
    // Assigning within the capacity the lists already have takes no memory.
    m_costsKept = options.avoidRoads.size() <= m_costOptions.avoidRoads.capacity() &&
                  options.avoidSections.size() <= m_costOptions.avoidSections.capacity();
    if (m_costsKept) m_costOptions = options;
}

// Must give what FillLinkCosts would give with every link Normal, including the floor of 1; it
// merely saves classifying each link.
void TreeBuild::ComputePlainLinkCosts() {
    const bool byTime = m_currentOptions->costMode == 1;
    // Indexing from record 0 relies on the network holding its records side by side in link-number
    // order.
    const LinkRecord* records = &m_network.Link(0);
    SearchLink* links = m_links.data();
    const std::uint32_t nodeCount = m_network.NodeCount();
    for (std::uint32_t node = 1; node <= nodeCount; ++node) {
        const std::uint32_t end = m_network.EndLink(node);
        for (std::uint32_t l = m_network.FirstLink(node); l < end; ++l) {
            if (records[l].IsBan()) continue;
            const std::int32_t base = byTime ? records[l].time : records[l].distance;
            links[l].cost = base == 0 ? 1 : base;
        }
    }
}

void TreeBuild::ComputeLinkCosts() {
    if (!m_valid) return;
    // The fill replaces every cost, altered ones included.
    m_savedCosts.clear();
    // The saved costs and this flag describe the fill being replaced. Left as they were, a later
    // undo would write costs of the earlier options over the new ones.
    m_changesApplied = false;
    FillLinkCosts();
    // Comes after the fill, so that the costs saved for the undo are those of the options alone.
    if (m_changes != nullptr) ApplyLinkChanges();
}

void TreeBuild::FillLinkCosts() {
    RememberCostOptions(*m_currentOptions);
    // Reset before the early return below, so that options changing no link leave a count of 0.
    m_avoidedLinks = 0;
    if (ChangesNoLink(*m_currentOptions)) {
        ComputePlainLinkCosts();
        return;
    }
    const bool byTime = m_currentOptions->costMode == 1;
    const std::uint32_t nodeCount = m_network.NodeCount();
    for (std::uint32_t node = 1; node <= nodeCount; ++node) {
        const std::uint32_t end = m_network.EndLink(node);
        for (std::uint32_t l = m_network.FirstLink(node); l < end; ++l) {
            const LinkRecord& record = m_network.Link(l);
            if (record.IsBan()) continue;
            std::int32_t base = byTime ? record.time : record.distance;
            // A zero base has no negative form, so an unusable link of cost 0 would pass for
            // usable.
            if (base == 0) base = 1;
            const LinkClass linkClass = ClassifyLink(node, l);
            // Closed links are not counted, because the count covers links that a reopening at
            // level 3 can bring back.
            if (linkClass == Avoided) ++m_avoidedLinks;
            m_links[l].cost = CostOfClass(base, linkClass);
        }
    }
}

// Alters no cost for the new changes: it puts back the old ones at once, and the next
// PrepareLinkCosts or ComputeLinkCosts applies the new.
void TreeBuild::SetLinkChanges(const LinkChanges* changes) {
    if (changes != nullptr && changes->Empty()) changes = nullptr;
    // Compares addresses, not contents, which is why changes in force must not be edited.
    if (changes == m_changes) return;
    UndoLinkChanges();
    // Cleared before the reserve, so that if it throws no changes are in force without room to
    // save their costs.
    m_changes = nullptr;
    // A link both timed and closed is saved twice, so the room needed is the sum: 2 closed links
    // and 3 times need 5 entries. With that room the push_back calls in the noexcept
    // ApplyLinkChanges never allocate.
    if (changes != nullptr) m_savedCosts.reserve(changes->ClosedLinks().size() + changes->Times().size());
    m_changes = changes;
}

std::uint16_t TreeBuild::LinkTime(std::uint32_t link) const {
    const std::uint16_t time = m_network.Link(link).time;
    return m_changes != nullptr ? m_changes->TimeOf(link, time) : time;
}

void TreeBuild::ApplyLinkChanges() noexcept {
    if (!m_valid) return;
    m_changesApplied = true;
    // Only ordinary links have costs: anything else the caller let through
    // is left alone rather than written out of bounds.
    const auto ordinary = [this](std::uint32_t link) {
        return link != 0 && link <= m_network.LinkCount() && m_links[link].toNode != 0;
    };
    const auto save = [this](std::uint32_t link) { m_savedCosts.push_back({link, m_links[link].cost}); };
    // Changed times play no part in costs by distance; closures apply in both modes.
    if (m_currentOptions->costMode == 1) {
        for (const LinkChanges::Time& time : m_changes->Times()) {
            if (!ordinary(time.link)) continue;
            save(time.link);
            const std::int32_t base = time.tenths == 0 ? 1 : time.tenths;
            // The class is applied to the new time, not to the old cost: a changed time of 7 gives
            // 21 on a penalised link and -7 on an avoided one.
            m_links[time.link].cost = CostOfClass(base, ClassifyLink(m_network.FromNode(time.link), time.link));
        }
    }
    // Closures come after the times, so a link in both lists ends unusable.
    for (const std::uint32_t link : m_changes->ClosedLinks()) {
        if (!ordinary(link)) continue;
        save(link);
        const std::int32_t cost = m_links[link].cost;
        // A link already unusable keeps its cost. The mark is removed before negating, or it would
        // become part of the magnitude.
        if (cost > 0) m_links[link].cost = -(cost & ~BAN_MARK);
    }
}

// For example, a link of cost 12 is retimed to 20 and then closed, which saves 12 and then 20 and
// leaves -20. Undoing writes 20 first and 12 last.
void TreeBuild::UndoLinkChanges() noexcept {
    // Backwards, so that a link altered twice gets its first cost back.
    for (auto saved = m_savedCosts.rbegin(); saved != m_savedCosts.rend(); ++saved)
        m_links[saved->link].cost = saved->cost;
    m_savedCosts.clear();
    m_changesApplied = false;
}

TreeBuild::ScopedLinkChanges::ScopedLinkChanges(TreeBuild& tree, const LinkChanges* changes)
    : m_tree(tree), m_previous(tree.m_changes) {
    // The previous changes are already held in m_previous, as this call replaces them in the tree.
    m_tree.SetLinkChanges(changes);
}

TreeBuild::ScopedLinkChanges::~ScopedLinkChanges() {
    // Putting back needs no room: only setting changes takes any.
    try {
        m_tree.SetLinkChanges(m_previous);
    } catch (...) {
        // No exception may leave a destructor, so the fallback is to have no changes in force and
        // the costs put back.
        m_tree.UndoLinkChanges();
        m_tree.m_changes = nullptr;
    }
}

// The first match decides, so the order of the tests is the rule: closed before avoided, avoided
// before penalised, penalised before favoured. A link of grade 3 with kAttr13 is Penalised when
// both options are on. Only the options and the network are read, never the present costs, so
// ReopenAvoided can ask again after a fill.
TreeBuild::LinkClass TreeBuild::ClassifyLink(std::uint32_t node, std::uint32_t link) const {
    const RouteOptions& options = *m_currentOptions;
    const LinkRecord& record = m_network.Link(link);
    const std::uint16_t attributes = record.attributes;
    // The level is the upper byte of the field: 0x0503 gives 5.
    const std::uint16_t level = static_cast<std::uint16_t>(record.limit >> 8);

    // Bit 0x1000 closes the link only while 0x0800 is clear; with both set the link passes this
    // test.
    if (options.closeAttr12 != 0 && (attributes & kAttr11and12) == kAttr12) return Closed;
    // A link of level 0 is never closed here. A limit of 4 closes level 5 and leaves level 4 open.
    if (options.levelLimit != 0 && level != 0 && options.levelLimit < level) return Closed;
    if (options.closeAttr10 != 0 && (attributes & kAttr10) != 0) return Closed;
    if (options.closeAttr2and3 != 0) {
        if ((attributes & kAttr2and3) == kAttr2and3) return Closed;
        // With this flag set the link can also be closed by the bits of its reverse record, even
        // when its own record lacks them.
        if ((record.flags & kReverseOnOtherRoad) != 0) {
            const LinkRecord* reverse = m_network.ReverseLinkRecord(node, link);
            if (reverse != nullptr && (reverse->attributes & kAttr2and3) == kAttr2and3) return Closed;
        }
    }
    if (options.avoidAttr9 != 0 && (attributes & kAttr9) != 0) return Avoided;
    if (options.avoidAttr7 != 0 && (attributes & kAttr7) != 0) return Avoided;
    // The list searches follow the plain bit tests; all four give the same class, so their order
    // affects only the work done.
    if (!options.avoidRoads.empty() && OnAvoidedRoad(node, link)) return Avoided;
    if (!options.avoidSections.empty() && InAvoidedSection(link)) return Avoided;
    // The grade is compared as a value, not bit by bit: grade 3 also has the lowest bit set but
    // must not count as grade 1.
    if (options.penaliseGrade3 != 0 && (attributes & kGradeBits) == 3) return Penalised;
    if (options.penaliseGrade1 != 0 && (attributes & kGradeBits) == 1) return Penalised;
    if (options.favourAttr13 != 0 && (attributes & kAttr13) != 0) return Favoured;
    return Normal;
}

bool TreeBuild::OnAvoidedRoad(std::uint32_t node, std::uint32_t link) const {
    const LinkRecord& record = m_network.Link(link);
    // A two-way street is avoided in both directions even when its reverse
    // link carries another road number.
    const LinkRecord* reverse =
        (record.flags & kReverseLinkExists) != 0 ? m_network.ReverseLinkRecord(node, link) : nullptr;
    for (const RoadEntry& entry : m_currentOptions->avoidRoads) {
        // An entry whose name found no road stays at 0 and names no link.
        if (entry.road == 0) continue;
        if (record.road == entry.road) return true;
        if (reverse != nullptr && reverse->road == entry.road) return true;
    }
    return false;
}

// Finds the section through the first link on its road out of each end. When those links join
// nodeA 10 and nodeB 20, a link on that road into 20 matches the first test and one into 10 the
// second, which covers both directions.
bool TreeBuild::InAvoidedSection(std::uint32_t link) const {
    const LinkRecord& record = m_network.Link(link);
    const std::uint32_t nodeCount = m_network.NodeCount();
    for (const AvoidSection& entry : m_currentOptions->avoidSections) {
        if (entry.road != record.road) continue;
        // Node numbers are checked before they are used to look up links; an entry with a node of
        // 0 or above the node count matches nothing.
        if (entry.nodeA == 0 || entry.nodeA > nodeCount || entry.nodeB == 0 || entry.nodeB > nodeCount) continue;
        const std::uint32_t fromA = FirstLinkOnRoad(entry.nodeA, entry.road);
        const std::uint32_t fromB = FirstLinkOnRoad(entry.nodeB, entry.road);
        if (fromA == 0 || fromB == 0) continue;
        const std::uint32_t reachedFromA = m_network.Link(fromA).toNode;
        if (reachedFromA == record.toNode) return true;
        if (reachedFromA == entry.nodeB && m_network.Link(fromB).toNode == record.toNode) return true;
    }
    return false;
}

std::uint32_t TreeBuild::FirstLinkOnRoad(std::uint32_t node, std::uint16_t road) const {
    const std::uint32_t end = m_network.EndLink(node);
    for (std::uint32_t l = m_network.FirstLink(node); l < end; ++l) {
        const LinkRecord& record = m_network.Link(l);
        // Ban records lie among a node's links and must be passed over before the road is
        // compared.
        if (!record.IsBan() && record.road == road) return l;
    }
    return 0;
}

std::uint32_t TreeBuild::ReopenAvoided(std::uint32_t level) {
    // The costs are about to stop matching the remembered options, so the next PrepareLinkCosts
    // must not keep them.
    m_costsKept = false;
    std::uint32_t reopened = 0;
    // An invalid TreeBuild gets a count of 0, so the loop never touches its arrays.
    const std::uint32_t nodeCount = m_valid ? m_network.NodeCount() : 0;
    for (std::uint32_t node = 1; node <= nodeCount; ++node) {
        const std::uint32_t end = m_network.EndLink(node);
        for (std::uint32_t l = m_network.FirstLink(node); l < end; ++l) {
            if (m_network.Link(l).IsBan() || m_links[l].cost >= 0) continue;
            // The sign does not tell Avoided from Closed, so the class is worked out again. Level
            // 3 lets Avoided through, while Closed, at 0x40000000, stays above it.
            if (ClassifyLink(node, l) > level) continue;
            // A link the query closed stays closed.
            if (m_changes != nullptr && m_changes->Closed(l)) continue;
            m_links[l].cost = -m_links[l].cost;
            ++reopened;
        }
    }
    return reopened;
}

}  // namespace tarvo
