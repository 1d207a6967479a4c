#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tarvo/platform/tarvo_export.h"

namespace tarvo {

class HierarchyTopology;
class HierarchyWeights;

/// What a stretch of links measures besides its cost: the sums of the
/// links' times and distances (tenths, as the network stores them) and of
/// their lengths in metres.
struct WayMeasure {
    std::uint32_t time = 0;
    std::uint32_t distance = 0;
    float metres = 0.0f;

    WayMeasure& operator+=(const WayMeasure& other) {
        time += other.time;
        distance += other.distance;
        metres += other.metres;
        return *this;
    }
    WayMeasure& operator-=(const WayMeasure& other) {
        time -= other.time;
        distance -= other.distance;
        metres -= other.metres;
        return *this;
    }
};

inline WayMeasure operator+(WayMeasure a, const WayMeasure& b) { return a += b; }

/// For each arc of one set of weights and each direction, what the way the
/// arc stands for measures: the way HierarchyQuery unpacks it into (the
/// turn when its cost is the arc's, else the way round the lowest lower
/// vertex that gives the arc's cost), so that a matrix sums, arc by arc,
/// what a route of the same way sums link by link. 24 bytes per arc.
class TARVO_API HierarchyMeasures {
public:
    /// `links` has the measure of every link record 0 to L.
    /// @throws HierarchyError when the measures do not cover every link.
    /// @throws std::bad_alloc
    HierarchyMeasures(const HierarchyWeights& weights, std::span<const WayMeasure> links);

    const HierarchyWeights& Weights() const { return m_weights; }
    const WayMeasure& Link(std::uint32_t link) const { return m_links[link]; }
    /// From the arc's lower vertex to its higher one, and back.
    const WayMeasure& Up(std::uint32_t arc) const { return m_up[arc]; }
    const WayMeasure& Down(std::uint32_t arc) const { return m_down[arc]; }

private:
    const HierarchyWeights& m_weights;
    std::vector<WayMeasure> m_links;
    std::vector<WayMeasure> m_up;
    std::vector<WayMeasure> m_down;
};

}  // namespace tarvo
