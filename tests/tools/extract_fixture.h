#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/tarvo-build/osm_extract.h"

namespace tarvo::test {

/// A small extract built in code. Nodes stand on a grid of 0.001 degrees
/// (about 111 m north and 64 m east at latitude 55): node (x, y) is at
/// latitude 55 + y / 1000 and longitude 11 + x / 1000.
class ExtractFixture {
public:
    static LatLon At(double x, double y) { return {55.0 + y / 1000.0, 11.0 + x / 1000.0}; }

    /// A way node at grid point (x, y).
    void Node(std::int64_t id, double x, double y);
    /// Tags on a way node added before (a barrier, a traffic signal).
    void NodeTags(std::int64_t id, const build::Tags& tags);
    /// A way over nodes added before; `tags` as key, value pairs.
    void Way(std::int64_t id, std::initializer_list<std::int64_t> nodes, const build::Tags& tags);
    /// A named place node.
    void Place(std::int64_t id, double x, double y, const std::string& place, const std::string& name);
    /// A turn restriction from a way over a node to a way.
    void Restriction(std::int64_t id, std::int64_t from, std::int64_t via, std::int64_t to, const build::Tags& tags);
    /// A turn restriction from a way over a via way to a way.
    void ViaWayRestriction(std::int64_t id, std::int64_t from, std::int64_t viaWay, std::int64_t to,
                           const build::Tags& tags);

    const build::OsmExtract& Extract() const { return m_extract; }
    build::OsmExtract& Extract() { return m_extract; }

    /// The fixture as an OpenStreetMap XML file.
    std::string Xml() const;

private:
    build::OsmExtract m_extract;
    std::vector<build::OsmPlace> m_nodes;
};

/// Tags of a residential street with a name.
build::Tags Street(const std::string& name);

}  // namespace tarvo::test
