#pragma once

#include <string>

#include "tarvo/network/cached_file_reader.h"
#include "tarvo/routetext/text_database.h"
#include "tarvo/routetext/text_index_entry.h"

namespace tarvo {

/// The text database over the link text file and its index file, both kept
/// open for the life of the object. Every read names its own position, so
/// no call depends on the one before; the blocks of the files read lately
/// serve later reads, as the files do not change while the network is open
/// (its node and link tables were read once at open, and the texts must
/// match them).
///
/// @throws xTextDBMsg("Unable to open text file") or
///         xTextDBMsg("Unable to open index file") from the constructor.
class FileTextDatabase : public TextDatabase {
public:
    FileTextDatabase(const BuiltNetwork& network, const std::string& textFileName, const std::string& indexFileName);

    int readText(std::uint32_t link, LinkTextRequest& request) override;
    int readSelectors(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB) override;
    std::uint32_t count() override;
    std::unique_ptr<LinkTextRequest> newRequest() override;

private:
    /// The link's index entry, its selectors stored into a and b.
    std::uint32_t ReadEntry(std::uint32_t link, std::uint32_t& selectorA, std::uint32_t& selectorB);
    /// Bytes of one index entry in the network's width.
    std::uint32_t EntrySize() const;

    CachedFileReader m_textFile;
    CachedFileReader m_indexFile;
};

}  // namespace tarvo
