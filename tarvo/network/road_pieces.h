#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo {

class BuiltNetwork;

/// The network's pieces as a driver can use them: the strongly connected
/// components of the link graph in which a link leads to each link out of
/// its far end that the search may turn into (no U-turn back to the node it
/// came from, no banned turn). The main part is the largest piece and every
/// piece of at least kLargePiece links; the rest are small pieces (a road
/// whose entry or exit lies outside the extract, a one-way trap). Options
/// that close or avoid roads are not considered: a piece is what the
/// network itself allows.
class RoadPieces {
public:
    /// Pieces of fewer links than this, other than the largest, are small.
    static constexpr std::size_t kLargePiece = 100;

    /// Reads the network's links and banned turns; borrows nothing.
    explicit RoadPieces(const BuiltNetwork& network);

    /// Whether a driver who has driven the link can go on into the main
    /// part (the link is in it, or leads to it).
    bool LeadsToMainPart(std::uint32_t link) const { return Has(link, kLeads); }
    /// Whether a driver from the main part can drive the link.
    bool ReachedFromMainPart(std::uint32_t link) const { return Has(link, kReached); }
    /// How many links the main part holds.
    std::size_t MainPartLinks() const { return m_mainLinks; }

private:
    static constexpr std::uint8_t kLeads = 1;
    static constexpr std::uint8_t kReached = 2;

    bool Has(std::uint32_t link, std::uint8_t bit) const { return link < m_marks.size() && (m_marks[link] & bit) != 0; }

    /// kLeads and kReached by link number.
    std::vector<std::uint8_t> m_marks;
    std::size_t m_mainLinks = 0;
};

}  // namespace tarvo
