#pragma once

#include <cstdint>
#include <vector>

#include "tools/tarvo-build/nearest_node_index.h"
#include "tools/tarvo-build/road_graph.h"

namespace tarvo::build {

/// Chooses the junction a place is attached to: the one a driver reaches
/// the place by. The few junctions nearest the place stand for the roads
/// around it; each of them within reach is scored by twice its distance
/// from the place plus its mean detour: how much longer the way to it by
/// road from each of the others is than the way back, or the other way
/// round. The nearest junction is kept unless another scores better by
/// more than a long detour: a junction at the far end of a one-way loop,
/// reached from its neighbours only the long way round, then gives way to
/// one a little further from the place that a driver reaches and leaves
/// directly. A junction at the end of a dead end costs as much to reach
/// as to leave, and keeps a place that lies there.
class PlaceAttachment {
public:
    /// `use[n]`: node n may hold a place (the largest strongly connected
    /// part); `points` the nodes' grid points, as for NearestNodeIndex.
    PlaceAttachment(const RoadGraph& graph, const std::vector<GridPoint>& points, const std::vector<bool>& use);

    /// The node for a place at this position and grid point, 0 when no node
    /// may hold one.
    std::uint32_t NodeFor(const LatLon& position, GridPoint at) const;

    /// The candidates and the junctions that stand for the roads around:
    /// this many nearest the place.
    static constexpr std::size_t kCandidates = 6;
    /// A candidate lies at most this much further from the place than the
    /// nearest junction, in metres.
    static constexpr double kFurthest = 500.0;
    /// The nearest junction gives way only to a score better by this many
    /// metres.
    static constexpr double kLongDetour = 500.0;

private:
    struct Arc {
        std::uint32_t to;
        double metres;
    };
    /// The distances by road from `from` to each of `targets` (along the
    /// arcs given), capped.
    std::vector<double> Distances(std::uint32_t from, const std::vector<std::vector<Arc>>& arcs,
                                  const std::vector<std::uint32_t>& targets) const;

    const RoadGraph& m_graph;
    NearestNodeIndex m_nearest;
    std::vector<std::vector<Arc>> m_forward;
    std::vector<std::vector<Arc>> m_backward;
};

}  // namespace tarvo::build
