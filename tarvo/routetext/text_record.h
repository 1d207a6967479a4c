#pragma once

#include <cstdint>
#include <string>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

/// One row of a directions table: what the header rows and the direction
/// lines have in common.
class TARVO_API TextRecord {
public:
    virtual ~TextRecord() = default;
    /// Empties every string and sets every number to 0.
    virtual void Reset();

    std::string text;        ///< main text; the "From: " row's text
    std::string road;        ///< road; the road column heading
    std::string directions;  ///< directions text; the directions column heading
    std::string extra;
    std::uint32_t startFlag = 0;    ///< the route's start line; the "From: " row
    std::uint32_t headingFlag = 0;  ///< a column heading row
    std::uint32_t legFlag = 0;      ///< a leg line carrying totals
};

/// One line of directions. Distances are in the unit the route displays
/// (miles or kilometres), times in tenths of a minute.
class TARVO_API DirectionLine : public TextRecord {
public:
    void Reset() override;

    float distanceSoFar = 0.0f;
    float legDistance = 0.0f;
    float timeSoFar = 0.0f;
    float legTime = 0.0f;
};

/// A row above the direction lines: the start place or column headings. The
/// four strings head the four number columns of the direction lines.
class TARVO_API HeaderRow : public TextRecord {
public:
    void Reset() override;

    std::string distanceSoFarText;
    std::string legDistanceText;
    std::string timeSoFarText;
    std::string legTimeText;
};

}  // namespace tarvo
