/*
 * Makes a larger map extract by repeating one extract over a grid of tiles, each copy shifted and
 * renumbered, and joining neighbouring copies with added roads. The extract is held in memory and
 * surveyed once: the survey's box and largest id set up the grid, and its roads supply the joints.
 * Copies pass through one shared output buffer in the order nodes, ways, joints, relations, which
 * keeps objects of a kind together. The result goes to a temporary file that takes the target's
 * place only after the writer has closed.
 */
#include "tools/osm-tile/extract_tiler.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <osmium/builder/osm_object_builder.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/io/any_output.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm.hpp>

#include "tools/netwriter/file_error.h"
#include "tools/osm-tile/border_roads.h"
#include "tools/osm-tile/tile_grid.h"
#include "tools/output/output_error.h"
#include "tools/output/replaced_file.h"

namespace tarvo::tile {

namespace {

/// Output is handed to the writer in buffers of about this size.
constexpr std::size_t kBufferBytes = 4 * 1024 * 1024;

std::int64_t Magnitude(std::int64_t id) { return id < 0 ? -id : id; }

/// What the tiler needs to know of the extract before it copies it.
struct Survey {
    /// The box around the roads: an extract also holds whole boundaries
    /// and areas that reach far beyond its roads, and the tiles would
    /// leave wide empty margins if they took those in.
    Box box{90.0, 180.0, -90.0, -180.0};
    // The largest magnitude among object ids and the ids that ways and relations refer to, even
    // where the extract lacks the object, because references are renumbered too.
    std::int64_t largestId = 0;
    std::vector<std::vector<std::int64_t>> roads;
    std::unordered_map<std::int64_t, osmium::Location> roadNodes;
};

// Goes through the ways before the nodes, because a node's position matters only once it is known
// which roads use it.
Survey SurveyOf(const osmium::memory::Buffer& extract) {
    Survey survey;
    const auto id = [&](std::int64_t value) { survey.largestId = std::max(survey.largestId, Magnitude(value)); };
    std::unordered_set<std::int64_t> highwayNodes;
    for (const osmium::Way& way : extract.select<osmium::Way>()) {
        id(way.id());
        const bool highway = way.tags().has_key("highway");
        const bool joinable = tile::IsJoinableRoad(way.tags());
        // The pointer holds until the next emplace_back, which may move the vectors, so it is used
        // within this one way only.
        std::vector<std::int64_t>* road = joinable ? &survey.roads.emplace_back() : nullptr;
        for (const osmium::NodeRef& ref : way.nodes()) {
            id(ref.ref());
            // Any highway counts towards the box, joinable or not; only joinable roads go on to
            // offer places for joints.
            if (highway) highwayNodes.insert(ref.ref());
            if (!joinable) continue;
            road->push_back(ref.ref());
            // Entered without a position for now; the pass over the nodes fills it in.
            survey.roadNodes.emplace(ref.ref(), osmium::Location{});
        }
    }
    for (const osmium::Relation& relation : extract.select<osmium::Relation>()) {
        id(relation.id());
        for (const osmium::RelationMember& member : relation.members()) id(member.ref());
    }
    for (const osmium::Node& node : extract.select<osmium::Node>()) {
        id(node.id());
        const osmium::Location at = node.location();
        if (!at.valid() || highwayNodes.count(node.id()) == 0) continue;
        // The box starts inside out, with south at 90 and north at -90, so the first road node
        // sets all four sides.
        survey.box = {std::min(survey.box.south, at.lat()), std::min(survey.box.west, at.lon()),
                      std::max(survey.box.north, at.lat()), std::max(survey.box.east, at.lon())};
        const auto road = survey.roadNodes.find(node.id());
        if (road != survey.roadNodes.end()) road->second = at;
    }
    // BorderRoads passes over nodes missing from the map, so those that got no valid position are
    // taken out.
    std::erase_if(survey.roadNodes, [](const auto& entry) { return !entry.second.valid(); });
    return survey;
}

/// Collects copies in a buffer and hands it to the writer when it is full.
class Output {
public:
    explicit Output(osmium::io::Writer& writer) : m_writer(writer) {}

    osmium::memory::Buffer& Buffer() { return m_buffer; }

    /// Commits the object just built or added, and passes the buffer on
    /// once it is full.
    void Commit() {
        m_buffer.commit();
        if (m_buffer.committed() >= kBufferBytes) Flush();
    }
    // Besides the calls from Commit, one is needed after the last object, or a partly filled
    // buffer would be lost. Moving the buffer into the writer gives up its memory, hence the new
    // one.
    void Flush() {
        if (m_buffer.committed() == 0) return;
        m_writer(std::move(m_buffer));
        m_buffer = osmium::memory::Buffer(kBufferBytes + kBufferBytes / 4, osmium::memory::Buffer::auto_grow::yes);
    }

private:
    osmium::io::Writer& m_writer;
    // A quarter larger than the threshold, 5 MiB against 4 MiB, so that the object that crosses it
    // usually fits without the buffer growing.
    osmium::memory::Buffer m_buffer{kBufferBytes + kBufferBytes / 4, osmium::memory::Buffer::auto_grow::yes};
};

/// Writes the copies of one kind of object, tile by tile.
class Copier {
public:
    Copier(const TileGrid& grid, Output& output, TileFigures& figures)
        : m_grid(grid), m_output(output), m_figures(figures) {}

    // A plain node is copied whole and patched in place, as its id and position have a fixed size.
    // A named place gets a longer name, which does not fit in place, so it is built anew.
    void Node(const osmium::Node& node, const Tile& tile) {
        const osmium::Location at = Shifted(node.location(), tile);
        if (node.tags().has_key("place") && node.tags().has_key("name")) {
            RenamedPlace(node, at, tile);
        } else {
            // The reference points into the buffer and must not be used after Commit, which may
            // hand the buffer to the writer.
            osmium::Node& copy = m_output.Buffer().add_item(node);
            copy.set_id(m_grid.Id(node.id(), tile));
            copy.set_location(at);
        }
        m_output.Commit();
        ++m_figures.nodes;
    }

    void Way(const osmium::Way& way, const Tile& tile) {
        osmium::Way& copy = m_output.Buffer().add_item(way);
        copy.set_id(m_grid.Id(way.id(), tile));
        // The same id mapping as for the nodes ties the way to its own tile's copies. Replacing
        // the whole reference also drops any position stored in it, which would be the unshifted
        // one.
        for (osmium::NodeRef& ref : copy.nodes()) ref = osmium::NodeRef{m_grid.Id(ref.ref(), tile)};
        m_output.Commit();
        ++m_figures.ways;
    }

    void Relation(const osmium::Relation& relation, const Tile& tile) {
        osmium::Relation& copy = m_output.Buffer().add_item(relation);
        copy.set_id(m_grid.Id(relation.id(), tile));
        for (osmium::RelationMember& member : copy.members()) member.set_ref(m_grid.Id(member.ref(), tile));
        m_output.Commit();
        ++m_figures.relations;
    }

    /// A two-way secondary road from a node of one tile to a node of another.
    void Joint(std::int64_t from, std::int64_t to) {
        // Raised before use, so the first joint is "Border Road 1" with ref "J1" and id
        // FirstFreeId() + 1. The count runs on across all tiles, which keeps these ids and names
        // distinct.
        ++m_figures.joints;
        const std::string number = std::to_string(m_figures.joints);
        {
            osmium::builder::WayBuilder builder{m_output.Buffer()};
            builder.set_id(m_grid.FirstFreeId() + static_cast<std::int64_t>(m_figures.joints));
            builder.set_version(1);
            builder.set_visible(true);
            {
                // Builders complete their item in the buffer when destroyed. The node list must
                // therefore end before the tags begin, and the way before Commit.
                osmium::builder::WayNodeListBuilder nodes{builder};
                nodes.add_node_ref(from);
                nodes.add_node_ref(to);
            }
            osmium::builder::TagListBuilder tags{builder};
            tags.add_tag("highway", "secondary");
            tags.add_tag("name", "Border Road " + number);
            tags.add_tag("ref", "J" + number);
        }
        m_output.Commit();
        ++m_figures.ways;
    }

private:
    osmium::Location Shifted(const osmium::Location& at, const Tile& tile) const {
        // An undefined position stays undefined; asking it for lon() or lat() would throw.
        if (!at.valid()) return at;
        return osmium::Location{at.lon() + m_grid.LonShift(tile), at.lat() + m_grid.LatShift(tile)};
    }

    // Numbers the copies from 1, column first: "Ash" in column 0, row 1 becomes "Ash 1-2". Only
    // the "name" tag changes; other tags, such as names in other languages, are kept.
    void RenamedPlace(const osmium::Node& node, const osmium::Location& at, const Tile& tile) {
        const std::string name = std::string(node.tags().get_value_by_key("name")) + " " +
                                 std::to_string(tile.column + 1) + "-" + std::to_string(tile.row + 1);
        osmium::builder::NodeBuilder builder{m_output.Buffer()};
        builder.set_id(m_grid.Id(node.id(), tile));
        builder.set_version(node.version());
        builder.set_changeset(node.changeset());
        builder.set_timestamp(node.timestamp());
        builder.set_uid(node.uid());
        builder.set_visible(node.visible());
        builder.set_location(at);
        // The user name is stored ahead of the tags in the buffer, so it must be set before the
        // tag builder opens.
        builder.set_user(std::string(node.user()));
        osmium::builder::TagListBuilder tags{builder};
        for (const osmium::Tag& tag : node.tags()) {
            if (std::string(tag.key()) == "name") {
                tags.add_tag("name", name);
            } else {
                tags.add_tag(tag);
            }
        }
        // Counted on top of the node total, which Node raises for places as well.
        ++m_figures.places;
    }

    const TileGrid& m_grid;
    Output& m_output;
    TileFigures& m_figures;
};

/// The temporary file an extract is written to, in the format and
/// compression its target's name asks for (the temporary name's own suffix
/// would not tell them).
osmium::io::File WrittenAs(const std::string& temporary, const std::filesystem::path& target) {
    // Only the name is parsed here: a target ending in .osm.bz2 gives XML with bzip2 compression.
    const osmium::io::File asked(target.string());
    osmium::io::File file(temporary);
    file.set_format(asked.format());
    file.set_compression(asked.compression());
    return file;
}

osmium::memory::Buffer ReadExtract(const std::filesystem::path& input) {
    std::error_code status;
    // Tested apart from the trial open below, because on POSIX systems opening a directory for
    // reading can succeed.
    if (std::filesystem::is_directory(input, status))
        throw ExtractTiler::xTileError(netwriter::FileError("read extract", input, EISDIR));
    if (std::FILE* file = std::fopen(input.c_str(), "rb")) {
        std::fclose(file);
    } else {
        throw ExtractTiler::xTileError(netwriter::FileError("read extract", input));
    }
    try {
        return osmium::io::read_file(input.string());
    } catch (const std::exception& error) {
        throw ExtractTiler::xTileError("cannot read extract " + input.string() + ": " + error.what());
    }
}

}  // namespace

TileFigures ExtractTiler::Tile(const std::filesystem::path& input, const std::filesystem::path& output,
                               build::ProgressBar& progress) const {
    progress.Phase("Reading " + input.filename().string());
    const osmium::memory::Buffer extract = ReadExtract(input);
    const Survey survey = SurveyOf(extract);
    const TileGrid grid(m_columns, m_rows, survey.box, survey.largestId);
    const BorderRoads borders(survey.roads, survey.roadNodes, survey.box);
    // A single tile has no neighbour, so an extract without joinable roads is accepted for it. The
    // test comes before the output is touched.
    if (grid.Count() > 1 && borders.EastWest().empty()) {
        throw TileGrid::xBadGrid("the extract has no two-way public road to join its tiles with");
    }

    TileFigures figures;
    figures.tiles = grid.Count();
    // Written whole beside the output and renamed over it, or not at all.
    std::optional<output::ReplacedFile> file;
    try {
        file.emplace(output.string(), "extract");
    } catch (const output::OutputError& error) {
        throw xTileError(error.what());
    }
    try {
        osmium::io::Header header;
        header.set("generator", "osm-tile");
        const Box whole = grid.Whole();
        // osmium's box takes west, south, east, north, unlike the Box of this namespace, which
        // starts with the south.
        header.add_box(osmium::Box{whole.west, whole.south, whole.east, whole.north});
        osmium::io::Writer writer{WrittenAs(file->Path(), output), header, osmium::io::overwrite::allow};
        Output out(writer);
        Copier copier(grid, out, figures);
        // Progress starts again at zero in each phase and is told before each tile: four tiles
        // give 0, 0.25, 0.5 and 0.75.
        const auto eachTile = [&](const std::string& phase, const auto& copy) {
            progress.Phase(phase);
            for (std::size_t n = 0; n < grid.Count(); ++n) {
                progress.Advance(static_cast<double>(n) / static_cast<double>(grid.Count()));
                copy(grid.At(n));
            }
        };
        eachTile("Copying nodes", [&](const tile::Tile& t) {
            for (const osmium::Node& node : extract.select<osmium::Node>()) copier.Node(node, t);
        });
        eachTile("Copying ways", [&](const tile::Tile& t) {
            for (const osmium::Way& way : extract.select<osmium::Way>()) copier.Way(way, t);
        });
        progress.Phase("Joining the tiles");
        // Each tile looks only east and north, so a border is joined once. A grid of 3 columns and
        // 2 rows has 4 borders to the east and 3 to the north, which at four joints each makes up
        // to 28 roads.
        for (std::size_t n = 0; n < grid.Count(); ++n) {
            const tile::Tile t = grid.At(n);
            if (t.column + 1 < grid.Columns()) {
                for (const auto& joint : borders.EastWest())
                    copier.Joint(grid.Id(joint.near, t), grid.Id(joint.far, {t.column + 1, t.row}));
            }
            if (t.row + 1 < grid.Rows()) {
                for (const auto& joint : borders.NorthSouth())
                    copier.Joint(grid.Id(joint.near, t), grid.Id(joint.far, {t.column, t.row + 1}));
            }
        }
        eachTile("Copying relations", [&](const tile::Tile& t) {
            for (const osmium::Relation& relation : extract.select<osmium::Relation>()) copier.Relation(relation, t);
        });
        progress.Phase("Writing " + output.filename().string());
        // The order matters: the last buffer goes to the writer, close() finishes the file and
        // raises errors still pending, and only then may the file replace the target. An exception
        // on the way skips the Commit.
        out.Flush();
        writer.close();
        file->Commit();
        progress.Finish();
    } catch (const output::OutputError& error) {
        // Caught ahead of the general case so that its message passes through unchanged; other
        // exceptions get the output path put in front.
        throw xTileError(error.what());
    } catch (const std::exception& error) {
        throw xTileError("cannot write " + output.string() + ": " + error.what());
    }
    return figures;
}

}  // namespace tarvo::tile
