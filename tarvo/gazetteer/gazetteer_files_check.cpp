/*
 * Checks the size of a gazetteer's data file against its index file, throwing at the first
 * mismatch and reading no place record. The size must divide into whole records before the index
 * is loaded. Each of its two key lists must then have one entry per place, pointing at a record's
 * start.
 */
#include "tarvo/gazetteer/gazetteer_files_check.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "tarvo/gazetteer/keyed_index_file.h"
#include "tarvo/gazetteer/place_record.h"

namespace tarvo {

void CheckGazetteerFiles(std::uint64_t dataSize, const std::string& dataFileName, const std::string& indexFileName,
                         NetworkWidth width) {
    const std::uint64_t recordSize = PlaceRecordSize(width);
    const auto badData = [&](const std::string& what) {
        throw std::logic_error("Unable to open Gazetteer Data File: " + dataFileName + " " + what);
    };
    const auto badIndex = [&](const std::string& what) {
        throw std::logic_error("Unable to open Gazetteer Index File: " + indexFileName + " " + what);
    };
    if (dataSize == 0 || dataSize % recordSize != 0)
        badData("holds " + std::to_string(dataSize) + " bytes, not a whole number of place records");
    if (dataSize > UINT32_MAX) badData("is larger than a gazetteer's offsets reach");
    int code = 0;
    const std::unique_ptr<detail::KeyedIndexFile> index = detail::KeyedIndexFile::Load(indexFileName, code);
    // In the words the index manager would use for the same fault.
    if (!index)
        throw std::logic_error("Unable to open Gazetteer Index File: CTree Error Code: " + std::to_string(code));
    // The record at offset 0 is not counted as a place; the size check above keeps this from going
    // below 0, and 440 bytes of 44-byte records give 9 places.
    const std::uint64_t places = dataSize / recordSize - 1;
    for (std::size_t which = 0; which < 2; ++which) {
        const detail::SortedKeys& keys = index->Index(which);
        if (keys.Count() != places) {
            badIndex("holds " + std::to_string(keys.Count()) + " entries for the " + std::to_string(places) +
                     " places of " + dataFileName + " (a truncated file, or one from another build)");
        }
        for (std::size_t i = 0; i < keys.Count(); ++i) {
            const std::uint64_t offset = keys.Offset(i);
            // In those 440 bytes, offsets 44 to 396 in steps of 44 pass, while 0, 50 and 440 are
            // refused.
            if (offset < recordSize || offset % recordSize != 0 || offset + recordSize > dataSize)
                badIndex("points at byte " + std::to_string(offset) + ", not at a place record of " + dataFileName);
        }
    }
}

}  // namespace tarvo
