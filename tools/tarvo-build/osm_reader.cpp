#include "tools/tarvo-build/osm_reader.h"

#include <cstdio>
#include <exception>
#include <string>

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include "tools/netwriter/file_error.h"
#include "tools/tarvo-build/car_access.h"

namespace tarvo::build {

namespace {

/// Ways that may carry traffic: roads of every class and ferry routes. The
/// road profile decides later which of them become links.
bool IsRoadCandidate(const osmium::TagList& tags) {
    // Any highway value passes here, footpaths included.
    if (tags.has_key("highway")) return true;
    const char* route = tags.get_value_by_key("route");
    return route != nullptr && std::string(route) == "ferry";
}

/// Whether a node has a tag that may close the road through it to cars: a
/// barrier, access for cars, or a size limit.
bool MayStopCars(const osmium::TagList& tags) {
    for (const char* key : {"barrier", "access", "vehicle", "motor_vehicle", "motorcar", "maxwidth", "maxheight",
                            "maxlength", "maxweight"}) {
        if (tags.has_key(key)) return true;
    }
    return false;
}

Tags CopyTags(const osmium::TagList& tags) {
    Tags copy;
    for (const osmium::Tag& tag : tags) copy.emplace(tag.key(), tag.value());
    return copy;
}

Tags CopyRoadTags(const osmium::TagList& tags) {
    Tags copy;
    for (const osmium::Tag& tag : tags) {
        if (IsRoadKey(tag.key())) copy.emplace(tag.key(), tag.value());
    }
    return copy;
}

class ExtractCollector : public osmium::handler::Handler {
public:
    ExtractCollector(OsmExtract& extract, ProgressBar& progress, const osmium::io::Reader& reader)
        : m_extract(extract), m_progress(progress), m_reader(reader) {}

    void node(const osmium::Node& node) {
        Tick();
        const osmium::TagList& tags = node.tags();
        if (const char* highway = tags.get_value_by_key("highway")) {
            const Control control = ControlOf({{"highway", highway}});
            if (control != Control::kNone) m_extract.controls.emplace(node.id(), control);
        }
        if (MayStopCars(tags) && NodeStopsCars(CopyTags(tags))) m_extract.barriers.insert(node.id());
        if (!tags.has_key("place") || !tags.has_key("name") || !node.location().valid()) return;
        m_extract.places.push_back({node.id(), {node.location().lat(), node.location().lon()}, CopyTags(tags)});
    }

    void way(const osmium::Way& way) {
        Tick();
        // Land use is looked at before the road test, which would otherwise turn most such
        // outlines away.
        if (way.tags().has_key("landuse")) AddArea(way);
        if (!IsRoadCandidate(way.tags())) return;
        OsmWay copy;
        copy.id = way.id();
        copy.tags = CopyRoadTags(way.tags());
        for (const osmium::NodeRef& ref : way.nodes()) {
            OsmWayNode node;
            node.id = ref.ref();
            // A node without a position is kept, marked as not located, so that the gap in the way
            // stays visible. Its position is then only the default value and must not be used.
            node.located = ref.location().valid();
            if (node.located) node.position = {ref.location().lat(), ref.location().lon()};
            copy.nodes.push_back(node);
        }
        m_extract.ways.push_back(std::move(copy));
    }

    void relation(const osmium::Relation& relation) {
        Tick();
        const char* type = relation.tags().get_value_by_key("type");
        if (type == nullptr || std::string(type) != "restriction") return;
        OsmRestriction restriction;
        restriction.id = relation.id();
        int fromCount = 0, viaCount = 0, toCount = 0;
        for (const osmium::RelationMember& member : relation.members()) {
            const std::string role = member.role();
            if (role == "from" && member.type() == osmium::item_type::way) {
                restriction.fromWay = member.ref();
                ++fromCount;
            } else if (role == "to" && member.type() == osmium::item_type::way) {
                restriction.toWay = member.ref();
                ++toCount;
            } else if (role == "via" && member.type() == osmium::item_type::node) {
                restriction.viaNode = member.ref();
                ++viaCount;
            } else if (role == "via" && member.type() == osmium::item_type::way) {
                // Over more than one via way is not kept: the copies of the
                // via way's nodes that hold such a ban follow one way.
                restriction.viaWay = member.ref();
                ++viaCount;
            }
        }
        if (fromCount != 1 || viaCount != 1 || toCount != 1) return;
        restriction.tags = CopyTags(relation.tags());
        m_extract.restrictions.push_back(std::move(restriction));
    }

private:
    /// A closed way of built-up land whose nodes the extract holds.
    void AddArea(const osmium::Way& way) {
        if (!way.is_closed() || !IsBuiltUpArea(CopyTags(way.tags()))) return;
        std::vector<LatLon> ring;
        for (const osmium::NodeRef& ref : way.nodes()) {
            // One missing position discards the whole outline, since leaving the point out would
            // change its shape.
            if (!ref.location().valid()) return;
            ring.push_back({ref.location().lat(), ref.location().lon()});
        }
        // The first point is repeated at the end, so the smallest outline, a triangle, has four:
        // A, B, C, A.
        if (ring.size() >= 4) m_extract.builtUpAreas.push_back(std::move(ring));
    }

    void Tick() {
        // The reader's offset moves in blocks; looking at it every few
        // thousand objects is plenty for the bar.
        if (++m_objects % 4096 != 0) return;
        // A size of 0 gives no fraction to show, and the bar stays where it is.
        const std::size_t size = m_reader.file_size();
        if (size != 0) m_progress.Advance(static_cast<double>(m_reader.offset()) / static_cast<double>(size));
    }

    OsmExtract& m_extract;
    ProgressBar& m_progress;
    const osmium::io::Reader& m_reader;
    std::size_t m_objects = 0;
};

}  // namespace

OsmExtract OsmReader::Read(const std::filesystem::path& path, ProgressBar& progress) {
    // With an error code the directory test does not throw: a missing path merely counts as no
    // directory and is reported by the open below.
    std::error_code status;
    if (std::filesystem::is_directory(path, status))
        throw xReadError(netwriter::FileError("read extract", path, EISDIR));
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        throw xReadError(netwriter::FileError("read extract", path));
    }
    OsmExtract extract;
    try {
        osmium::io::Reader reader{osmium::io::File(path.string())};
        using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
        // FlexMem starts as a sparse index and turns dense as it fills, which suits both small
        // extracts and large ones.
        Index index;
        osmium::handler::NodeLocationsForWays<Index> locations{index};
        // Ways cut at the edge of an extract name nodes it does not hold;
        // they keep their located parts.
        locations.ignore_errors();
        ExtractCollector collector(extract, progress, reader);
        // The handlers see each object in this order. The collector reads the positions that
        // locations has just put into a way, so swapping them would leave its nodes without any.
        osmium::apply(reader, locations, collector);
        // Closing explicitly lets a late read error surface as an exception; the reader's
        // destructor would swallow it.
        reader.close();
    } catch (const std::exception& error) {
        throw xReadError("cannot read extract " + path.string() + ": " + error.what());
    }
    return extract;
}

}  // namespace tarvo::build
