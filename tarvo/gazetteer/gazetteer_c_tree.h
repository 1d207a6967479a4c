#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tarvo/gazetteer/gazetteer_manager.h"
#include "tarvo/gazetteer/keyed_index_manager.h"
#include "tarvo/gazetteer/nearest_place_index.h"
#include "tarvo/gazetteer/place_record.h"
#include "tarvo/network/binary_file.h"

namespace tarvo {

class NodeImportance;

/// The gazetteer over a data file of place records (44 bytes each for a narrow
/// network, 46 for a wide one) and its index file
/// (a name index and a node index, opened through a KeyedIndexManager: its
/// own, or one its owner gives it). It owns the node importance table, which
/// may be null, and gives places on the network the two halves of their
/// node's importance.
///
/// Lookups that read a record check the seek and the read: a record that
/// cannot be read is "not found". NearestNode answers from the places read
/// when the gazetteer opens (NearestPlaceIndex), so a data file changed under
/// an open gazetteer does not change its answers. An error reported by the
/// index manager during a lookup throws xGazetteerCTree. One gazetteer is used
/// from one thread at a time: every lookup moves its cursors and overwrites
/// its current place. Gazetteers with managers of their own share nothing and
/// may be used on different threads at once.
class GazetteerCTree : public GazetteerManager {
public:
    /// Opens both files and takes over importance. The index file is opened
    /// in a keyed index manager of the gazetteer's own, at file number 0, so
    /// its name index is index number 0 and its node index number 1.
    /// @throws std::logic_error "Unable to open Gazetteer Data File: <name>",
    ///         "Unable to open Gazetteer Index File: CTree Error Code: <code>"
    ///         (codes of keyed_index_code), "Error initialising CTreeCTree
    ///         Error Code: <code>", or "Unable to open Gazetteer Index File: "
    ///         with kWrongKeyWidth when the index's node keys are not of the
    ///         network's width.
    GazetteerCTree(const std::string& dataFileName, const std::string& indexFileName,
                   std::unique_ptr<NodeImportance> importance, NetworkWidth width = NetworkWidth::kNarrow);
    /// The same, with the index file opened at the first free file number of
    /// indexes, which other gazetteers may hold files in too; indexes must
    /// outlive the gazetteer, and all of them are used from one thread.
    /// @throws std::logic_error as above, and "Unable to open Gazetteer Index
    ///         File: No more CTree Files available" when file numbers 0 to 7
    ///         are all taken.
    GazetteerCTree(KeyedIndexManager& indexes, const std::string& dataFileName, const std::string& indexFileName,
                   std::unique_ptr<NodeImportance> importance, NetworkWidth width = NetworkWidth::kNarrow);
    ~GazetteerCTree() override;

    Place* FindPlace(const std::string& name, const std::string& region, std::uint32_t node, int toLast) override;
    Place* FindEntry(const std::string& name, int* unique) override;
    Place* FindByNode(std::uint32_t node) override;
    Place* FindExact(const std::string& name, std::uint16_t easting, std::uint16_t northing) override;
    std::uint32_t NearestNode(std::uint32_t easting, std::uint32_t northing, std::uint16_t* distance,
                              std::uint16_t* time) override;
    Place* NextByName() override;
    Place* PrevByName() override;
    Place* FirstByName() override;
    Place* StepNextByName() override;
    Place* StepPrevByName() override;
    Place* LastByName() override;
    Place* FirstByNode() override;
    Place* NextByNode() override;
    Place* PrevByNode() override;
    Place* LastByNode() override;
    std::int32_t GetTolerance() const override { return m_coordinateTolerance; }
    void SetTolerance(std::int32_t tolerance) override { m_coordinateTolerance = tolerance; }

private:
    using IndexKey = std::array<std::uint8_t, kNameIndexKeyLength>;

    GazetteerCTree(std::unique_ptr<KeyedIndexManager> ownIndexes, const std::string& dataFileName,
                   const std::string& indexFileName, std::unique_ptr<NodeImportance> importance, NetworkWidth width);

    Place* ReadPlaceAt(std::uint32_t offset);
    bool ReadRecord(std::uint32_t offset, WidePlaceRecord& record);
    void FillPlace(const WidePlaceRecord& record);
    void ResyncNameCursor(const Place& place);
    Place* ScanToLast(const std::string& name, const std::string& region, std::uint32_t node);
    Place* StepByName(bool forward);

    NetworkWidth m_width;
    std::unique_ptr<KeyedIndexManager> m_ownIndexes;  ///< null when the owner gave the manager
    KeyedIndexManager& m_indexes;
    BinaryFile m_dataFile;
    std::uint16_t m_nameIndex = 0;
    std::uint16_t m_nodeIndex = 1;
    std::int32_t m_coordinateTolerance = 0;
    std::unique_ptr<NodeImportance> m_importance;
    NearestPlaceIndex m_nearestPlaces;
    IndexKey m_nodeKey{};  ///< key of the entry the node index last reached
    IndexKey m_nameKey{};  ///< key of the entry the name index last reached
};

}  // namespace tarvo
