/*
 * Builds a route as a chain of sections, its own methods keeping each section's end equal to the
 * next one's start. Until a first section exists the start is held separately, so SetStart has to
 * succeed before AddSection can. After that, the start and end are read from the first and last
 * sections. Moving an endpoint of a section clears its path, because the links were found for the
 * old places.
 */
#include "tarvo/routing/route.h"

#include <new>

#include "tarvo/platform/xalloc.h"

namespace tarvo {

namespace {

constexpr const char* kNoValidPlace = "Route has no valid place assigned";
constexpr const char* kSectionIndexOutOfRange = "Section index out of range";
constexpr const char* kOutOfMemoryCreatingSection = "Out of memory creating route section";

}  // namespace

Route::Route() = default;

Route::~Route() = default;

// The empty test comes first because GetEnd throws on a route without sections.
bool Route::IsValid() const { return !m_sections.empty() && GetStart().Usable() && GetEnd().Usable(); }

// Since the stored start goes too, AddSection fails afterwards until SetStart is called again.
void Route::Reset() {
    RouteBase::Reset();
    m_sections.clear();
    m_startPlace.reset();
}

bool Route::SetStart(const Place& place) {
    if (!place.Usable()) return false;
    if (m_sections.empty()) {
        m_startPlace = std::make_unique<Place>(place);
    } else {
        m_sections.front()->ClearPath();
        m_sections.front()->SetStartPlace(place);
    }
    return true;
}

const Place& Route::GetStart() const {
    if (!m_sections.empty()) return m_sections.front()->StartPlace();
    if (!m_startPlace) throw invalidplace(kNoValidPlace);
    return *m_startPlace;
}

const Place& Route::GetEnd() const {
    if (m_sections.empty()) throw invalidplace(kNoValidPlace);
    return m_sections.back()->EndPlace();
}

std::unique_ptr<RouteSection> Route::MakeSection(const Place& start, const Place& end) {
    try {
        return std::make_unique<RouteSection>(start, end);
    } catch (const std::bad_alloc&) {
        throw xalloc(kOutOfMemoryCreatingSection);
    }
}

bool Route::AddSection(const Place& place) {
    if (!place.Usable() || m_sections.size() >= kMaxSections) return false;
    // The stored start is null until SetStart succeeds, and is no longer looked at once a section
    // exists.
    const Place* start = m_sections.empty() ? m_startPlace.get() : &m_sections.back()->EndPlace();
    if (start == nullptr) return false;
    std::unique_ptr<RouteSection> section = MakeSection(*start, place);
    try {
        // A failed push_back leaves the vector unchanged, and the stored start is dropped only
        // after success, so a failure here leaves the route as it was.
        m_sections.push_back(std::move(section));
    } catch (const std::bad_alloc&) {
        throw xalloc(kOutOfMemoryCreatingSection);
    }
    // From now on the first section holds the start place.
    if (m_sections.size() == 1) m_startPlace.reset();
    return true;
}

bool Route::AddSectionWithOptions(const Place& place, const RouteOptions& options) {
    if (!AddSection(place)) return false;
    m_sections.back()->SetOptions(options);
    return true;
}

bool Route::InsertSection(const Place& place, std::uint32_t index) {
    if (!place.Usable()) return false;
    if (index >= m_sections.size()) return AddSection(place);
    if (m_sections.size() >= kMaxSections) return false;
    RouteSection& split = *m_sections[index];
    // The second half must be made before the split section's end is overwritten, as it takes over
    // the old end. The split section's options are not copied to it.
    std::unique_ptr<RouteSection> section = MakeSection(place, split.EndPlace());
    try {
        // Room first, so that a failure leaves the route as it was.
        m_sections.reserve(m_sections.size() + 1);
    } catch (const std::bad_alloc&) {
        throw xalloc(kOutOfMemoryCreatingSection);
    }
    split.ClearPath();
    split.SetEndPlace(place);
    m_sections.insert(m_sections.begin() + index + 1, std::move(section));
    return true;
}

bool Route::InsertSectionWithOptions(const Place& place, const RouteOptions& options, std::uint32_t index) {
    // With 2 sections, index 0 gives the options to the first half of the split, now section 0,
    // while index 7 appends and gives them to the new third section.
    const bool appends = index >= m_sections.size();
    if (!InsertSection(place, index)) return false;
    (appends ? *m_sections.back() : *m_sections[index]).SetOptions(options);
    return true;
}

RouteSection& Route::GetSection(std::uint32_t index) {
    if (index >= m_sections.size()) throw outofrange(kSectionIndexOutOfRange, index);
    return *m_sections[index];
}

const RouteSection& Route::GetSection(std::uint32_t index) const {
    if (index >= m_sections.size()) throw outofrange(kSectionIndexOutOfRange, index);
    return *m_sections[index];
}

const Place& Route::GetSectionEnd(std::uint32_t index) const { return GetSection(index).EndPlace(); }

std::uint16_t Route::LinkCount() const {
    std::uint16_t total = 0;
    for (const auto& section : m_sections) total = static_cast<std::uint16_t>(total + section->Path().size());
    return total;
}

// Each section adds its own access legs, so an off-network place between two sections can count
// twice, once as an end and once as a start. Sections of 40000 and 30000 wrap to 4464.
std::uint16_t Route::Distance() const {
    std::uint16_t total = 0;
    for (const auto& section : m_sections) total = static_cast<std::uint16_t>(total + section->Distance());
    return total;
}

std::uint16_t Route::Time() const {
    std::uint16_t total = 0;
    for (const auto& section : m_sections) total = static_cast<std::uint16_t>(total + section->Time());
    return total;
}

}  // namespace tarvo
