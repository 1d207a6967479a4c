#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "tarvo/gazetteer/keyed_index_file.h"

namespace tarvo {

/// The read-only keyed index manager behind the gazetteer. It opens index
/// files (each holding two indexes) at file numbers 0 to 7: the file opened
/// at N answers as index numbers N and N+1. Each index number keeps its own
/// current position, which every search and step sets.
///
/// There is no manager shared by the process: each gazetteer has its own (or
/// is given one by its owner), so engines on different threads never share
/// index numbers, positions or the error code. One manager is used from one
/// thread at a time.
///
/// Lookups return the data-file offset of the entry reached, or 0 when there
/// is none; ErrorCode then tells "nothing there" (0) from a failure. A key
/// buffer passed in must have room for the index's key length (at most 16
/// bytes); a search target is that long too. A step or search that finds
/// nothing leaves the position and the caller's key buffer as they were.
///
/// Result codes are those of keyed_index_code. Nothing here throws except
/// std::bad_alloc.
class KeyedIndexManager {
public:
    static constexpr std::uint16_t kFileNumbers = 8;
    static constexpr std::uint16_t kIndexNumbers = kFileNumbers + 1;

    KeyedIndexManager() = default;
    KeyedIndexManager(const KeyedIndexManager&) = delete;
    KeyedIndexManager& operator=(const KeyedIndexManager&) = delete;

    /// 0 the first time, 125 when already done.
    int Initialise();
    bool Initialised() const { return m_initialised; }

    /// Reads and checks the whole file; 46 when index number fileNumber or
    /// fileNumber + 1 is taken.
    int OpenIndexFile(std::uint16_t fileNumber, const std::string& fileName);
    /// Releases the file opened at fileNumber and both its index numbers.
    int CloseFile(std::uint16_t fileNumber);

    std::uint32_t FirstKeyAtOrAfter(std::uint16_t index, const std::uint8_t* target, std::uint8_t* key);
    /// The first entry whose whole key equals key.
    std::uint32_t KeyEqual(std::uint16_t index, const std::uint8_t* key);
    std::uint32_t Next(std::uint16_t index, std::uint8_t* key);
    std::uint32_t Previous(std::uint16_t index, std::uint8_t* key);
    std::uint32_t First(std::uint16_t index, std::uint8_t* key);
    std::uint32_t Last(std::uint16_t index, std::uint8_t* key);

    /// The code of the last operation: 0 after success or after finding nothing.
    int ErrorCode() const { return m_errorCode; }
    /// The key length of an open index, 0 when the index is not open.
    std::size_t KeyLength(std::uint16_t index) const;

private:
    static constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

    struct IndexSlot {
        const detail::SortedKeys* keys = nullptr;  // null: the number is free
        std::size_t position = kNoPosition;
    };

    IndexSlot* OpenSlot(std::uint16_t index);
    std::uint32_t MoveTo(IndexSlot& slot, std::size_t position, std::uint8_t* key);
    std::uint32_t NotFound();

    bool m_initialised = false;
    int m_errorCode = 0;
    std::array<std::unique_ptr<detail::KeyedIndexFile>, kFileNumbers> m_files;
    std::array<IndexSlot, kIndexNumbers> m_indexes;
};

}  // namespace tarvo
