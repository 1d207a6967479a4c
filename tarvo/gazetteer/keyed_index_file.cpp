/*
 * Loads an index file whole, verifies it and answers binary searches over its sorted entries. Load
 * goes from the header alone to the sizes, the body, the checksum and last the entries, and later
 * stages rely on what earlier ones established. A failure at any stage yields null and a result
 * code; success yields one object owning the bytes that both of its indexes point into.
 */
#include "tarvo/gazetteer/keyed_index_file.h"

#include <algorithm>
#include <cstring>

#include "tarvo/gazetteer/checksum.h"
#include "tarvo/gazetteer/keyed_index_format.h"
#include "tarvo/network/binary_file.h"
#include "tarvo/network/little_endian.h"

namespace tarvo::detail {

namespace format = keyed_index_format;
namespace code = keyed_index_code;

std::uint32_t SortedKeys::Offset(std::size_t i) const { return ReadLittle32(Key(i) + m_keyLength); }

// Halves the range [low, high) until it is empty, moving high down on equality so that the first
// of several equal keys is found. With keys A, C, C, E and target C, high goes 4, 2, 1, then A
// moves low to 1, and 1 is returned.
std::size_t SortedKeys::LowerBound(const std::uint8_t* target) const {
    std::size_t low = 0;
    std::size_t high = m_count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (std::memcmp(Key(middle), target, m_keyLength) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::unique_ptr<KeyedIndexFile> KeyedIndexFile::Load(const std::string& fileName, int& result) {
    BinaryFile file(fileName);
    if (!file.IsOpen()) {
        result = code::kCannotOpen;
        return nullptr;
    }
    const std::optional<std::uint64_t> size = file.Size();
    if (!size) {
        result = code::kCannotRead;
        return nullptr;
    }

    // The header is checked before the rest is read, so that a foreign or
    // absurd file never decides how much memory is taken.
    std::array<std::uint8_t, format::kHeaderSize> header{};
    const std::size_t got = file.Read(header.data(), header.size());
    // Only the bytes actually read are compared, so a file holding just "TAR" passes here and is
    // reported below as cut short, not as a foreign file.
    const std::size_t magicBytes = std::min(got, format::kMagic.size());
    if (std::memcmp(header.data(), format::kMagic.data(), magicBytes) != 0) {
        result = code::kNotAnIndexFile;
        return nullptr;
    }
    if (got < format::kHeaderSize) {  // the start of an index file, cut short
        result = code::kWrongSize;
        return nullptr;
    }
    if (ReadLittle32(header.data() + format::kVersionAt) != format::kVersion) {
        result = code::kBadVersion;
        return nullptr;
    }
    if (ReadLittle32(header.data() + format::kIndexCountAt) != format::kIndexCount) {
        result = code::kDamaged;
        return nullptr;
    }
    std::uint64_t expectedSize = format::kHeaderSize;
    std::array<std::uint32_t, format::kIndexCount> keyLengths{};
    std::array<std::uint32_t, format::kIndexCount> counts{};
    for (std::size_t i = 0; i < format::kIndexCount; ++i) {
        keyLengths[i] = ReadLittle32(header.data() + format::kFirstIndexAt + 8 * i);
        counts[i] = ReadLittle32(header.data() + format::kFirstIndexAt + 8 * i + 4);
        if (keyLengths[i] == 0 || keyLengths[i] > format::kMaxKeyLength) {
            result = code::kDamaged;
            return nullptr;
        }
        // The sum is kept in 64 bits because a 32-bit count times an entry size can exceed 32
        // bits. Key lengths 8 and 4 with counts 3 and 2 give 40 + 3 * 12 + 2 * 8 = 92 bytes.
        expectedSize += std::uint64_t{counts[i]} * (keyLengths[i] + format::kOffsetSize);
    }
    if (ReadLittle32(header.data() + format::kFileSizeAt) != expectedSize || *size != expectedSize) {
        result = code::kWrongSize;
        return nullptr;
    }

    std::unique_ptr<KeyedIndexFile> loaded(new KeyedIndexFile());
    // Reading restarts at 0 because m_bytes holds the header as well, which is why the body is
    // addressed from kHeaderSize on.
    if (!file.Seek(0) || !file.ReadRecords(loaded->m_bytes, expectedSize)) {
        result = code::kWrongSize;  // the file shrank while it was read
        return nullptr;
    }
    const std::size_t bodySize = loaded->m_bytes.size() - format::kHeaderSize;
    if (detail::Crc32(loaded->m_bytes.data() + format::kHeaderSize, bodySize) !=
        ReadLittle32(header.data() + format::kChecksumAt)) {
        result = code::kDamaged;
        return nullptr;
    }

    // The indexes keep raw pointers into m_bytes, so the vector must not be resized from here on.
    // Handing over the unique_ptr is harmless, as the object itself stays where it is.
    const std::uint8_t* entries = loaded->m_bytes.data() + format::kHeaderSize;
    for (std::size_t i = 0; i < format::kIndexCount; ++i) {
        loaded->m_indexes[i] = SortedKeys(entries, counts[i], keyLengths[i]);
        entries += std::size_t{counts[i]} * (keyLengths[i] + format::kOffsetSize);
    }
    result = loaded->Check();
    if (result != code::kOk) return nullptr;
    return loaded;
}

// Binary search needs sorted keys, and offset 0 means "no entry" to every
// caller, so a file breaking either rule is refused rather than misread.
int KeyedIndexFile::Check() {
    for (const SortedKeys& index : m_indexes) {
        for (std::size_t i = 0; i < index.Count(); ++i) {
            if (index.Offset(i) == 0) return code::kDamaged;
            // Equal neighbours pass, since duplicate keys are allowed; only a descending pair is
            // refused.
            if (i > 0 && std::memcmp(index.Key(i - 1), index.Key(i), index.KeyLength()) > 0) return code::kDamaged;
        }
    }
    return code::kOk;
}

}  // namespace tarvo::detail
