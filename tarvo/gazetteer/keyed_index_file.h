#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::detail {

/// One index of a loaded index file: entries sorted by key, each key followed
/// by its data-file offset. Points into the file's bytes without owning them.
class SortedKeys {
public:
    SortedKeys() = default;
    SortedKeys(const std::uint8_t* entries, std::size_t count, std::size_t keyLength)
        : m_entries(entries), m_count(count), m_keyLength(keyLength) {}

    std::size_t Count() const { return m_count; }
    std::size_t KeyLength() const { return m_keyLength; }
    const std::uint8_t* Key(std::size_t i) const { return m_entries + i * EntrySize(); }
    std::uint32_t Offset(std::size_t i) const;
    /// Position of the first key not below target (target has KeyLength bytes);
    /// Count() when every key is below it.
    std::size_t LowerBound(const std::uint8_t* target) const;

private:
    std::size_t EntrySize() const { return m_keyLength + 4; }

    const std::uint8_t* m_entries = nullptr;
    std::size_t m_count = 0;
    std::size_t m_keyLength = 0;
};

/// A whole index file read into memory and checked: the magic, the version,
/// the size its header claims, the checksum, key order and non-zero offsets.
/// Nothing in it is used before all of these hold.
class KeyedIndexFile {
public:
    /// Reads fileName; on success returns the file and sets code to 0,
    /// otherwise returns null with one of the keyed_index_code values.
    static std::unique_ptr<KeyedIndexFile> Load(const std::string& fileName, int& code);

    /// Index 0 or 1 of the file.
    const SortedKeys& Index(std::size_t which) const { return m_indexes.at(which); }

private:
    KeyedIndexFile() = default;
    int Check();

    std::vector<std::uint8_t> m_bytes;
    std::array<SortedKeys, 2> m_indexes;
};

}  // namespace tarvo::detail
