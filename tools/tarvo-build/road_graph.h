#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"
#include "tools/tarvo-build/progress_bar.h"
#include "tools/tarvo-build/road_numbers.h"
#include "tools/tarvo-build/road_profile.h"

namespace tarvo::build {

/// The road graph of an extract before it is numbered into files: junctions
/// and road ends as nodes, directed links between them. Node numbers count
/// from 1 and may exceed the 16 bits of the files; the network builder checks
/// the limits.
struct RoadGraph {
    struct Node {
        std::int64_t osmId = 0;
        LatLon position;
        /// The road point nearest a place, which may hold it.
        bool placeAnchor = false;
        /// A copy of a via way's node that carries a restriction over the
        /// way (see via_way_bans.h): it holds no place.
        bool copy = false;
    };
    struct Link {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        std::uint16_t distance = 0;  ///< tenths of the distance unit
        double metres = 0.0;         ///< length along the way
        /// The stretch of way the link runs along; the links of its two
        /// directions share it.
        std::size_t stretch = 0;
        /// Whether the link runs in the way's own direction over its stretch.
        bool alongWay = true;
        std::uint16_t time = 0;  ///< tenths of a minute
        std::uint16_t limit = 0;
        std::uint16_t road = 0;
        std::uint16_t attributes = 0;
        std::size_t way = 0;  ///< index of the way in the extract
        /// Points about 40 m along the way from each end (fewer where the
        /// way ends sooner), for the directions of leaving and arriving: a
        /// driver judges a turn by where the road goes over a stretch, not
        /// by its first few metres, and a stretch that runs on past a close
        /// junction judges a zig-zag of short links as one manoeuvre.
        LatLon afterFrom;
        LatLon beforeTo;
        /// On a link from a roundabout's entry to one of its exits, which
        /// exit that is for a driver coming in there: 1 for the first one
        /// passed; 0 on every other link.
        std::uint16_t exitNumber = 0;
    };
    /// A road way as the graph holds it: the network nodes along each of its
    /// located runs, in way order.
    struct Way {
        std::uint16_t road = 0;
        RoadProfile profile;
        std::vector<std::vector<std::uint32_t>> runs;
    };

    std::vector<Node> nodes;  ///< nodes[n - 1] is node n
    std::vector<Link> links;
    /// The way points strictly between the two ends of each stretch, in way
    /// order, by stretch number.
    std::vector<std::vector<LatLon>> stretchPoints;
    std::unordered_map<std::int64_t, std::uint32_t> nodeByOsmId;
    /// The road ways by OpenStreetMap id.
    std::unordered_map<std::int64_t, Way> ways;
    RoadNumbers roads;
    /// Segments with a direction (or both) left out because a link on the
    /// same road already joined their two nodes that way and no node between
    /// them could split them.
    std::size_t droppedSegments = 0;

    /// The way points strictly between the link's two nodes, in the order the
    /// link passes them.
    std::vector<LatLon> InnerPoints(const Link& link) const;
    /// The link from `from` to `to` on `road`, or nothing.
    const Link* FindLink(std::uint32_t from, std::uint32_t to, std::uint16_t road) const;
    /// Indexes the links for FindLink; the graph builder calls it.
    void IndexLinks();

private:
    std::unordered_map<std::uint64_t, std::size_t> m_linkIndex;
};

/// Builds the road graph: every way node that two ways share, or one way
/// passes twice, and every end of a way becomes a node; the stretches of way
/// between them become links, one per direction that may be driven.
///
/// No two links may join the same two nodes in the same direction on the same
/// road, and no link may lead from a node to itself: a stretch that would is
/// split at its middle way node (repeatedly, if need be). A stretch with no
/// way node to split at keeps its links, and a longer stretch between the
/// same two nodes on the same road is split instead, whichever comes first;
/// when two such stretches repeat each other, the second keeps only the
/// directions that the first does not take.
///
/// Times are rounded along each way as running totals, so that a way's links
/// add up to the way's own rounded time however short each link is; distances
/// are rounded over the whole graph (see RoundLinkDistances).
class RoadGraphBuilder {
public:
    /// `metresPerTenth`: 100 for tenths of a kilometre, 160.9344 for tenths
    /// of a mile. `speeds` gives the speeds of the road classes, in and out
    /// of the extract's built-up areas, and the delays at its controlled
    /// junctions and on entering roundabouts.
    explicit RoadGraphBuilder(double metresPerTenth, SpeedTable speeds = SpeedTable::Defaults())
        : m_metresPerTenth(metresPerTenth), m_speeds(std::move(speeds)) {}

    RoadGraph Build(const OsmExtract& extract, ProgressBar& progress) const;

private:
    double m_metresPerTenth;
    SpeedTable m_speeds;
};

}  // namespace tarvo::build
