#pragma once

#include <string>
#include <vector>

#include "tarvo/engine/join_costs.h"
#include "tarvo/engine/route_steps.h"
#include "tarvo/routing/route.h"

namespace tarvo {

class BuiltNetwork;
class LinkChanges;
class LinkIndex;
class NetworkGeometry;
class RouteOptions;
class TextDatabase;

/// The route whose directions a query answers with, made from the pairs that
/// join each stop to the next. Each section is the way its stops were joined
/// by (a least-cost way under the same options, which a search of its own
/// would only find again) and, at a point on the map, the whole link the
/// point lies on, from the junction before it or to the junction after it:
/// the route text then tells the first manoeuvre from the point's road and
/// the last one onto it, a roundabout's exit number included, where a
/// partial link would be an access leg without a road. Beside it, each
/// leg's line and the pieces its text counts, measured on the shapes.
class RouteDescription {
public:
    /// Borrows the network, its shapes and its link texts (null for a
    /// network without) for the object's life; `pairs[i]` joins `joins[i]`
    /// to `joins[i + 1]`. Links' times are those of the query's changes.
    RouteDescription(const BuiltNetwork& network, const NetworkGeometry& geometry, const LinkIndex& index,
                     TextDatabase* texts, const std::vector<StopJoin>& joins, const std::vector<JoinPair>& pairs,
                     const RouteOptions& options, bool useMiles, const LinkChanges& changes);

    /// The route to describe.
    const tarvo::Route& TextRoute() const { return m_route; }
    /// Each leg's line, its length as its distance and the engine's time as
    /// its duration (no steps).
    std::vector<RouteLeg> TakeLegs() { return std::move(m_legs); }
    /// The links, partial links and access legs in order, each leg's time
    /// shared among them.
    const std::vector<RoutePiece>& Pieces() const { return m_pieces; }
    /// The names the route's places at points were given, which no step
    /// shows: the point's position, which its arrival names.
    const std::vector<std::string>& PointNames() const { return m_pointNames; }

private:
    /// The place the text route starts or ends a section at: a place as it
    /// is, a point as a place on the node.
    Place TextPlace(const StopJoin& join, const JoinCandidate& candidate, std::uint32_t node);
    /// A piece over a link (0 for an access leg).
    void AddPiece(std::size_t leg, std::uint32_t link, std::uint32_t tenths, const std::vector<LatLon>& shape,
                  double seconds);
    /// The part of a link between a point and a junction: its own tenths
    /// (the route text counts the whole link), its metres, its share of the
    /// link's time by metres.
    void AddPartialLink(std::size_t leg, std::uint32_t link, const std::vector<LatLon>& access);
    /// Whether the route text may add the link's distance to the next
    /// link's line: at a junction that folds lines, into the way on along
    /// the same road (the next link's selector B is the link's selector A).
    bool Folds(std::uint32_t link, std::uint32_t next) const;

    const BuiltNetwork& m_network;
    const NetworkGeometry& m_geometry;
    TextDatabase* m_texts;
    const LinkChanges& m_changes;
    tarvo::Route m_route;
    std::vector<RouteLeg> m_legs;
    std::vector<RoutePiece> m_pieces;
    std::vector<std::uint32_t> m_pieceLinks;  ///< each piece's link, 0 for an access leg
    std::vector<std::string> m_pointNames;
    std::vector<LatLon> m_course;  ///< one link's course at a time, in room the links share
};

}  // namespace tarvo
