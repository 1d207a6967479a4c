#pragma once

#include <cstdint>
#include <string>

#include "tarvo/gazetteer/place.h"

namespace tarvo {

/// Finds places by name and by network node. The manager holds one current
/// place: every successful lookup overwrites it and returns a pointer to it
/// (the handle the exported functions hand out); finding nothing returns null
/// and is never an error. The pointer stays valid while the manager lives.
class GazetteerManager {
public:
    GazetteerManager() = default;
    GazetteerManager(const GazetteerManager&) = delete;
    GazetteerManager& operator=(const GazetteerManager&) = delete;
    virtual ~GazetteerManager() = default;

    /// The place called name on node, in region unless region is empty; with
    /// toLast the last such entry of the run in name order.
    virtual Place* FindPlace(const std::string& name, const std::string& region, std::uint32_t node, int toLast) = 0;
    /// The first place whose name key is at or after name's. *unique, when
    /// unique is given, tells whether exactly one entry has name's key.
    virtual Place* FindEntry(const std::string& name, int* unique) = 0;
    /// A place on node (low 16 bits), preferring entries that are not secondary.
    virtual Place* FindByNode(std::uint32_t node) = 0;
    /// The place with name at the coordinates (within the tolerance), or the
    /// only place with name when easting or northing is 0.
    virtual Place* FindExact(const std::string& name, std::uint16_t easting, std::uint16_t northing) = 0;
    /// The node of the nearest on-network place to the point; 0 for none.
    /// distance and time (either may be null) receive the access leg.
    virtual std::uint32_t NearestNode(std::uint32_t easting, std::uint32_t northing, std::uint16_t* distance,
                                      std::uint16_t* time) = 0;
    virtual Place* NextByName() = 0;
    virtual Place* PrevByName() = 0;
    virtual Place* FirstByName() = 0;
    /// Next and previous from the entry last reached in name order, even when
    /// another search has moved the name cursor since.
    virtual Place* StepNextByName() = 0;
    virtual Place* StepPrevByName() = 0;
    virtual Place* LastByName() = 0;
    virtual Place* FirstByNode() = 0;
    virtual Place* NextByNode() = 0;
    virtual Place* PrevByNode() = 0;
    virtual Place* LastByNode() = 0;
    /// The place every successful lookup fills; its address is the place
    /// handle the exported functions hand out.
    const Place& CurrentPlace() const { return m_currentPlace; }
    virtual std::int32_t GetTolerance() const = 0;
    virtual void SetTolerance(std::int32_t tolerance) = 0;

protected:
    Place m_currentPlace;
    /// Whether a node lookup moves the name cursor to the place it found.
    std::uint32_t m_syncNameCursor = 1;
};

}  // namespace tarvo
