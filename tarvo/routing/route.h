#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvo/gazetteer/place.h"
#include "tarvo/platform/tarvo_export.h"
#include "tarvo/routing/route_base.h"
#include "tarvo/routing/route_section.h"

namespace tarvo {

/// A start place followed by a chain of sections, each from the previous
/// place to the next. Owns its sections and, until the first section exists,
/// a copy of the start place. Places given to it are copied.
///
/// @throws RouteBase::invalidplace from GetStart and GetEnd when the route
///         has no such place; Route::outofrange from GetSection and
///         GetSectionEnd for an index not below SectionCount; xalloc when a
///         section cannot be made.
class TARVO_API Route : public RouteBase {
public:
    /// A section index not below the section count.
    class TARVO_API outofrange : public std::out_of_range {
    public:
        outofrange(const std::string& text, std::uint32_t index) : std::out_of_range(text), m_index(index) {}
        std::uint32_t Index() const { return m_index; }

    private:
        std::uint32_t m_index;
    };

    /// A route holds at most this many sections (the count is 16-bit).
    static constexpr std::size_t kMaxSections = 65535;

    Route();
    ~Route() override;

    /// True with at least one section and usable start and end places.
    bool IsValid() const override;
    /// Back to the just-created state, except for the network name.
    void Reset() override;

    /// False for an unusable place. With sections, the place becomes section
    /// 0's start and that section's path is cleared.
    bool SetStart(const Place& place);
    const Place& GetStart() const;
    const Place& GetEnd() const;

    /// One more destination: a section from the current end to the place.
    /// False for an unusable place, with no start yet, or when the route is
    /// full.
    bool AddSection(const Place& place);
    /// AddSection, then the new section gets a copy of the options.
    bool AddSectionWithOptions(const Place& place, const RouteOptions& options);
    /// Splits section `index` at the place (A->B becomes A->P, P->B); an index
    /// at or past the count appends instead.
    bool InsertSection(const Place& place, std::uint32_t index);
    /// InsertSection, then the section now ending at the place (or the new
    /// last section after an append) gets a copy of the options.
    bool InsertSectionWithOptions(const Place& place, const RouteOptions& options, std::uint32_t index);

    std::uint16_t SectionCount() const { return static_cast<std::uint16_t>(m_sections.size()); }
    RouteSection& GetSection(std::uint32_t index);
    const RouteSection& GetSection(std::uint32_t index) const;
    const Place& GetSectionEnd(std::uint32_t index) const;

    /// Totals over every section, 16-bit, wrapping.
    std::uint16_t LinkCount() const;
    std::uint16_t Distance() const;
    std::uint16_t Time() const;

private:
    /// Makes a section, turning a failed allocation into xalloc.
    static std::unique_ptr<RouteSection> MakeSection(const Place& start, const Place& end);

    std::vector<std::unique_ptr<RouteSection>> m_sections;
    std::unique_ptr<Place> m_startPlace;
};

}  // namespace tarvo
