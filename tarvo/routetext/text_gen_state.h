#pragma once

#include <cstdint>

#include "tarvo/routetext/link_text_codes.h"

namespace tarvo {

/// What one run of a route text generator changes while it walks a route.
///
/// TGTextGen::Generate makes one for each run and hands it to every operation
/// that needs it: as a const reference to those that only read it, as a
/// reference to those that change it. Nothing in it survives the run; what a
/// generator keeps from one run to the next (its settings, its borrowed
/// components, its text requests and line processors, the tagged generator's
/// last road label) stays in the generator.
///
/// The initial values are those every run starts from. Times are tenths of a
/// minute already multiplied by the generator's time factor; distances are in
/// the unit the route shows (miles or kilometres, whatever the network's).
struct TextGenState {
    // --- Where the walk is ------------------------------------------------

    /// The link being described. Set by ProcessSection for each link of the
    /// path. Read by EmitNoTextLink, the tagged generator's distance lines and
    /// merge test, and the plain generator's road grouping.
    std::uint32_t currentLink = 0;
    /// The link described before currentLink in this section; 0 at the start
    /// of each section. Set by ProcessSection. Read by the plain generator's
    /// road grouping and road lines.
    std::uint32_t previousLink = 0;
    /// The link after currentLink; 0 on the last link. Set by TGTextGen's
    /// ProcessSection once the current link's text is read. Read by the
    /// tagged generator's merge test, which reads that link's text ahead.
    std::uint32_t nextLink = 0;
    /// Selector A of the link before the one described, carried from one
    /// section to the next; kNoTag when a new instruction starts. Set by
    /// Generate (kNoTag at each new instruction) and by TGTextGen's
    /// ProcessSection after each link. Read by Generate and by the tagged
    /// generator's lines tagged for their own link and instruction starts.
    std::uint32_t curSelectorA = kNoTag;
    /// Selector B of the link after the one described; kNoTag on the last
    /// link or when it cannot be read. Set by TGTextGen's ProcessSection.
    /// Read by the tagged generator's lines tagged for the next link and its
    /// merge test.
    std::uint32_t nextSelectorB = kNoTag;

    // --- Totals -----------------------------------------------------------
    // Added to by AddTime and AddDistance only.

    /// Time since the route's start. Read by SectionTotals, ComputeCosts and
    /// every line that shows the totals (WriteTotals).
    float timeTotal = 0.0f;
    /// Time since the section's start; cleared after each section by
    /// ProcessSection and Generate. Read by SectionTotals and ComputeCosts.
    float timeSection = 0.0f;
    /// Time since the last line that showed the totals, which clears it
    /// (WriteTotals). Read there.
    float timeLeg = 0.0f;
    /// Distance since the route's start. Read by ComputeCosts and WriteTotals.
    float distanceTotal = 0.0f;
    /// Distance since the last line that showed the totals, which clears it
    /// (WriteTotals). Read there.
    float distanceLeg = 0.0f;
    /// Distance since the section's start; cleared after each section by
    /// ProcessSection. Read by ComputeCosts.
    float distanceSection = 0.0f;

    // --- The current link's text ------------------------------------------

    /// Lines of the current link's text not yet handed to EmitLine. Set by
    /// EmitLinkText to the text's line count and counted down after each line.
    /// Read by the tagged generator's merge test (1: the last line).
    std::uint32_t linesLeft = 0;
    /// Kinds of the current link's lines that produced output (a bit set of
    /// line kinds). Cleared by EmitLinkText for each link; added to by the
    /// coded and tagged EmitLine. Read by the tagged generator's merge test.
    std::uint32_t emittedKinds = 0;

    // --- Nodes ------------------------------------------------------------

    /// Start node of the current link: found from the network when 0, then
    /// the end node of each link described. Set by ProcessSection. Read by
    /// the tagged generator's road labels and the plain generator's road lines.
    std::uint32_t fromNode = 0;
    /// Start node of the previous link, carried from one section to the next
    /// (the plain generator clears it at each section). Set by ProcessSection.
    /// Read by TGTextGen's ProcessSection for the U-turn test and by the plain
    /// generator's road grouping and road lines.
    std::uint32_t previousFromNode = 0;
    /// End node of the current link. Set by ProcessSection. Read by
    /// EmitNoTextLink.
    std::uint32_t toNode = 0;

    // --- Flags ------------------------------------------------------------

    /// 1 for the links of a section that must start a new instruction, until
    /// its first link is described. Set by Generate for each section; cleared
    /// by ProcessSection after each link. Read by the tagged EmitLine.
    std::uint32_t newInstruction = 0;
    /// 1 once the last link of the section has its text read. Set by
    /// TGTextGen's ProcessSection. Read by the tagged generator's merge test.
    std::uint32_t lastLink = 0;

    // --- Money and times of day -------------------------------------------

    /// Cost of the section and of the route so far, in currency units. Set by
    /// ComputeCosts at the end of each section. Read by SectionTotals.
    float sectionCost = 0.0f;
    float totalCost = 0.0f;
    /// Seconds after midnight; 0 = not given. Set by TakeTimes at the start of
    /// the run and of each section (departTime worked back from arriveTime
    /// when an arrival is given). Read by Header and SectionTotals.
    std::uint32_t arriveTime = 0;
    std::uint32_t departTime = 0;

    // --- The plain generator ----------------------------------------------

    /// The road number of the stretch being described; 0 = none. Set by the
    /// plain generator's ProcessSection (0 at each section) and road
    /// grouping, which reads it. No other generator uses it.
    std::uint16_t currentRoad = 0;

    bool HasTimesOfDay() const { return departTime != 0 || arriveTime != 0; }
};

}  // namespace tarvo
