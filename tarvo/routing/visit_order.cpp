#include "tarvo/routing/visit_order.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "tarvo/platform/xalloc.h"

namespace tarvo {

namespace {

constexpr std::uint16_t kStart = 0;
constexpr std::uint16_t kEnd = 1;
/// The end's position while it may not be placed yet.
constexpr std::uint16_t kBarred = 0xFFFF;
constexpr std::size_t kMaxChildren = 15;
constexpr std::size_t kMaxKept = 200;
constexpr std::size_t kPoolSize = kMaxKept + kMaxKept * kMaxChildren;
/// The cost a parent is left with once expanded.
constexpr std::uint64_t kExpandedCost = 65535;

/// A partial visiting order. The sums are kept in 64 bits, so that every
/// child's savings stay above its expanded parent's 0 whatever the costs.
struct Candidate {
    /// For each place its position in the order (1 for the first), 0 while
    /// not placed, kBarred for the end until it may be placed.
    std::array<std::uint16_t, kMaxVisitPlaces> position;
    std::uint16_t placed;
    std::uint16_t last;
    std::uint64_t cost;
    std::uint64_t totalSavings;
};

/// The beam search's working tables, for one call.
class BeamSearch {
public:
    BeamSearch(const CostMatrix& matrix, std::size_t placeCount);
    std::vector<std::uint16_t> Run();

private:
    void ComputeSavings();
    /// Expands every candidate of the pool, appending their children and
    /// leaving the parents worthless; returns how many parents there were.
    std::size_t ExpandAll();
    void SortBySavings();
    /// Sorts by savings, drops the parents (now last) and keeps the best.
    void Prune(std::size_t parents);

    const CostMatrix& m_matrix;
    const std::size_t m_placeCount;
    std::array<std::array<std::uint64_t, kMaxVisitPlaces>, kMaxVisitPlaces> m_savings{};
    /// For each place, the other places by decreasing savings from it.
    std::array<std::array<std::uint16_t, kMaxVisitPlaces - 1>, kMaxVisitPlaces> m_savingsOrder{};
    std::vector<Candidate> m_pool;
    std::size_t m_count = 0;
};

BeamSearch::BeamSearch(const CostMatrix& matrix, std::size_t placeCount) : m_matrix(matrix), m_placeCount(placeCount) {
    try {
        m_pool.resize(kPoolSize);
    } catch (const std::bad_alloc&) {
        throw xalloc(kMsgAllocatingOptimisatingMatrix);
    }
}

void BeamSearch::ComputeSavings() {
    const auto& m = m_matrix;
    for (std::size_t u = 0; u < m_placeCount; ++u) {
        for (std::size_t p = 0; p < m_placeCount; ++p) {
            if (u == p) continue;
            const std::int64_t saving = std::int64_t{m[0][u]} + m[0][p] + m[u][1] - std::int64_t{m[p][1]} - m[u][p];
            m_savings[u][p] = static_cast<std::uint64_t>(std::max<std::int64_t>(saving, 1));
        }
        // The other places in increasing number, then bubble-sorted by
        // decreasing savings; equal savings keep the lower number first.
        std::uint16_t* order = m_savingsOrder[u].data();
        std::size_t n = 0;
        for (std::size_t p = 0; p < m_placeCount; ++p) {
            if (p != u) order[n++] = static_cast<std::uint16_t>(p);
        }
        const auto& savings = m_savings[u];
        for (std::size_t pass = 1; pass < n; ++pass) {
            for (std::size_t i = 0; i + pass < n; ++i) {
                if (savings[order[i + 1]] > savings[order[i]]) std::swap(order[i], order[i + 1]);
            }
        }
    }
}

std::size_t BeamSearch::ExpandAll() {
    const std::size_t parents = m_count;
    // A lone candidate takes every unplaced place as a child.
    const std::size_t childLimit = parents > 1 ? kMaxChildren : m_placeCount;
    for (std::size_t i = 0; i < parents; ++i) {
        Candidate& parent = m_pool[i];
        std::size_t children = 0;
        for (std::size_t k = 0; k + 1 < m_placeCount && children < childLimit; ++k) {
            const std::uint16_t place = m_savingsOrder[parent.last][k];
            if (parent.position[place] != 0) continue;
            Candidate& child = m_pool[m_count++];
            child = parent;
            child.placed = static_cast<std::uint16_t>(parent.placed + 1);
            child.position[place] = child.placed;
            child.cost += m_matrix[parent.last][place];
            child.totalSavings += m_savings[parent.last][place];
            child.last = place;
            ++children;
        }
        parent.totalSavings = 0;
        parent.cost = kExpandedCost;
    }
    return parents;
}

void BeamSearch::SortBySavings() {
    std::sort(m_pool.begin(), m_pool.begin() + static_cast<std::ptrdiff_t>(m_count),
              [](const Candidate& a, const Candidate& b) { return a.totalSavings > b.totalSavings; });
}

void BeamSearch::Prune(std::size_t parents) {
    SortBySavings();
    // Every child has savings of at least 1, every parent 0: the parents are
    // the last records.
    m_count -= parents;
    m_count = std::min(m_count, kMaxKept);
}

std::vector<std::uint16_t> BeamSearch::Run() {
    ComputeSavings();

    Candidate& first = m_pool[0];
    first = Candidate{};
    first.position[kStart] = 1;
    first.position[kEnd] = kBarred;
    first.placed = 1;
    first.last = kStart;
    m_count = 1;

    const std::size_t vias = m_placeCount - 2;
    for (std::size_t step = 0; step < vias; ++step) Prune(ExpandAll());

    for (std::size_t i = 0; i < m_count; ++i) m_pool[i].position[kEnd] = 0;
    Prune(ExpandAll());
    std::sort(m_pool.begin(), m_pool.begin() + static_cast<std::ptrdiff_t>(m_count),
              [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });

    const Candidate& best = m_pool[0];
    std::vector<std::uint16_t> order(m_placeCount);
    for (std::size_t k = 0; k < m_placeCount; ++k) order[best.position[k] - 1] = static_cast<std::uint16_t>(k);
    return order;
}

/// The cost of travelling the order from its entry `from` to its entry `to`,
/// each leg in the direction it is driven.
std::int64_t StretchCost(const CostMatrix& m, const std::vector<std::uint16_t>& order, std::size_t from,
                         std::size_t to) {
    std::int64_t cost = 0;
    for (std::size_t k = from; k < to; ++k) cost += m[order[k]][order[k + 1]];
    return cost;
}

/// Reverses the entries `first` to `last` when that makes the stretch from
/// the entry before them to the entry after them cheaper. The legs inside the
/// run count too: on one-way costs a reversed run is not as dear as it was.
bool ReverseIfCheaper(const CostMatrix& m, std::vector<std::uint16_t>& order, std::size_t first, std::size_t last) {
    const auto begin = order.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(last + 1);
    const std::int64_t before = StretchCost(m, order, first - 1, last + 1);
    std::reverse(begin, end);
    if (StretchCost(m, order, first - 1, last + 1) < before) return true;
    std::reverse(begin, end);
    return false;
}

/// One improvement pass; true when it changed something. Exchanging two
/// neighbours is reversing a run of two.
bool ImprovementPass(const CostMatrix& m, std::vector<std::uint16_t>& order) {
    const std::size_t n = order.size();
    bool changed = false;
    for (std::size_t i = 0; i + 3 < n; ++i) changed |= ReverseIfCheaper(m, order, i + 1, i + 2);
    for (std::size_t len = n - 1; len >= 3; --len) {
        for (std::size_t s = 0; s + len < n; ++s) changed |= ReverseIfCheaper(m, order, s + 1, s + len - 1);
    }
    return changed;
}

/// The places in the order the route gives them: the start, the vias, the end.
std::vector<std::uint16_t> GivenOrder(std::size_t placeCount) {
    std::vector<std::uint16_t> order(placeCount);
    for (std::size_t k = 1; k + 1 < placeCount; ++k) order[k] = static_cast<std::uint16_t>(k + 1);
    order.back() = 1;
    return order;
}

}  // namespace

void ImproveVisitOrder(const CostMatrix& matrix, std::vector<std::uint16_t>& order) {
    std::vector<std::vector<std::uint16_t>> seen;
    for (;;) {
        seen.push_back(order);
        if (!ImprovementPass(matrix, order)) return;
        if (std::find(seen.begin(), seen.end(), order) != seen.end()) return;
    }
}

std::vector<std::uint16_t> FindVisitOrder(const CostMatrix& matrix, std::size_t placeCount) {
    if (placeCount < 3 || placeCount > kMaxVisitPlaces) {
        throw std::invalid_argument("a visiting order needs 3 to 20 places");
    }
    std::vector<std::uint16_t> order;
    {
        // The candidate pool is held only while the search runs.
        BeamSearch search(matrix, placeCount);
        order = search.Run();
    }
    ImproveVisitOrder(matrix, order);
    // The search and the exchanges are guided by estimates; the caller's own
    // order is kept whenever nothing cheaper was found.
    std::vector<std::uint16_t> given = GivenOrder(placeCount);
    if (StretchCost(matrix, order, 0, placeCount - 1) > StretchCost(matrix, given, 0, placeCount - 1)) return given;
    return order;
}

}  // namespace tarvo
