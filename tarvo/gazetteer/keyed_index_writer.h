#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo {

/// Collects the entries of the two indexes of an index file and writes the
/// file in the layout that KeyedIndexManager reads: sorted, sized and
/// checksummed. Entries may be added in any order; equal keys keep the order
/// in which they were added.
class KeyedIndexWriter {
public:
    /// Key lengths of index 0 and index 1, each 1 to 16 bytes.
    /// @throws std::invalid_argument for another length.
    KeyedIndexWriter(std::size_t keyLength0, std::size_t keyLength1);

    /// Adds an entry to index 0 or 1; key has that index's key length.
    /// @throws std::invalid_argument for offset 0 (it means "no entry"), an
    ///         index other than 0 or 1, or more entries than the file can count.
    void Add(std::size_t index, const std::uint8_t* key, std::uint32_t offset);

    /// Writes the file, replacing any file of that name.
    /// @throws std::runtime_error naming the file when it cannot be written.
    void Write(const std::string& fileName) const;

private:
    struct Entries {
        std::size_t keyLength = 0;
        std::vector<std::uint8_t> bytes;  // key and little-endian offset, in order of adding
        std::size_t count = 0;
    };

    std::string SortedBytes(const Entries& entries) const;

    std::array<Entries, 2> m_indexes;
};

}  // namespace tarvo
