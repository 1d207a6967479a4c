#include "tools/tarvo-build/place_anchors.h"

#include <cmath>
#include <unordered_map>

#include "tarvo/network/local_grid.h"

namespace tarvo::build {

namespace {

/// Cells of 0.01 degrees: at least 700 m across up to latitude 50, so the
/// cells around a place's own cover its reach there; further north a
/// place may miss an anchor, never get a wrong one.
constexpr double kCell = 0.01;

std::int64_t CellKey(std::int64_t x, std::int64_t y) { return x << 32 ^ (y & 0xFFFFFFFF); }

std::int64_t CellOf(double degrees) { return static_cast<std::int64_t>(std::floor(degrees / kCell)); }

}  // namespace

std::unordered_set<std::int64_t> PlaceAnchors(const std::vector<OsmPlace>& places,
                                              const std::vector<const std::vector<OsmWayNode>*>& runs) {
    std::unordered_map<std::int64_t, std::vector<const OsmWayNode*>> cells;
    for (const auto* run : runs) {
        for (const OsmWayNode& node : *run)
            cells[CellKey(CellOf(node.position.lon), CellOf(node.position.lat))].push_back(&node);
    }
    std::unordered_set<std::int64_t> anchors;
    for (const OsmPlace& place : places) {
        const std::int64_t cx = CellOf(place.position.lon), cy = CellOf(place.position.lat);
        const OsmWayNode* best = nullptr;
        double bestDistance = kReach;
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
            for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
                const auto cell = cells.find(CellKey(x, y));
                if (cell == cells.end()) continue;
                for (const OsmWayNode* node : cell->second) {
                    const double distance = LocalGrid::Distance(place.position, node->position);
                    if (distance < bestDistance || (distance == bestDistance && best && node->id < best->id)) {
                        best = node;
                        bestDistance = distance;
                    }
                }
            }
        }
        if (best != nullptr) anchors.insert(best->id);
    }
    return anchors;
}

}  // namespace tarvo::build
