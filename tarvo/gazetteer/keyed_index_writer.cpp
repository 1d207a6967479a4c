/*
 * Gathers index entries in memory and writes them as one file that KeyedIndexFile::Load accepts.
 * Add stores raw entries in arrival order and enforces the limits the format sets; Write sorts
 * them, builds the header from the sorted body and puts out both together. Write changes no state,
 * so more entries can be added and the file written again.
 */
#include "tarvo/gazetteer/keyed_index_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "tarvo/gazetteer/checksum.h"
#include "tarvo/gazetteer/keyed_index_format.h"
#include "tarvo/network/little_endian.h"

namespace tarvo {

namespace format = keyed_index_format;

KeyedIndexWriter::KeyedIndexWriter(std::size_t keyLength0, std::size_t keyLength1) {
    for (std::size_t length : {keyLength0, keyLength1})
        if (length == 0 || length > format::kMaxKeyLength)
            throw std::invalid_argument("index key length must be 1 to 16 bytes");
    m_indexes[0].keyLength = keyLength0;
    m_indexes[1].keyLength = keyLength1;
}

void KeyedIndexWriter::Add(std::size_t index, const std::uint8_t* key, std::uint32_t offset) {
    if (index >= m_indexes.size()) throw std::invalid_argument("an index file has indexes 0 and 1");
    if (offset == 0) throw std::invalid_argument("offset 0 cannot be indexed: it means no entry");
    Entries& entries = m_indexes[index];
    const std::uint64_t entrySize = entries.keyLength + format::kOffsetSize;
    const std::uint64_t sizeSoFar = m_indexes[0].bytes.size() + m_indexes[1].bytes.size();
    // The file size is a 32-bit header field shared by both indexes, so their bytes are summed in
    // 64 bits and checked before anything is stored. This keeps the narrowing casts in Write
    // lossless.
    if (format::kHeaderSize + sizeSoFar + entrySize > UINT32_MAX)
        throw std::invalid_argument("too many index entries for one index file");
    entries.bytes.insert(entries.bytes.end(), key, key + entries.keyLength);
    // Lowest byte first: offset 0x00012345 is stored as 45 23 01 00.
    for (int shift = 0; shift < 32; shift += 8)
        entries.bytes.push_back(static_cast<std::uint8_t>((offset >> shift) & 0xFF));
    ++entries.count;
}

std::string KeyedIndexWriter::SortedBytes(const Entries& entries) const {
    const std::size_t entrySize = entries.keyLength + format::kOffsetSize;
    std::vector<std::size_t> order(entries.count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Entry numbers are sorted, not the entries, whose size is known only at run time. Only the
    // key bytes are compared, and the stable sort leaves duplicates in order of adding: keys B, A,
    // B give the order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::memcmp(&entries.bytes[a * entrySize], &entries.bytes[b * entrySize], entries.keyLength) < 0;
    });
    std::string sorted;
    sorted.reserve(entries.bytes.size());
    for (std::size_t i : order) sorted.append(reinterpret_cast<const char*>(&entries.bytes[i * entrySize]), entrySize);
    return sorted;
}

void KeyedIndexWriter::Write(const std::string& fileName) const {
    std::string body;
    for (const Entries& entries : m_indexes) body += SortedBytes(entries);

    std::string file(format::kMagic.data(), format::kMagic.size());
    AppendLittle32(file, format::kVersion);
    AppendLittle32(file, static_cast<std::uint32_t>(format::kIndexCount));
    for (const Entries& entries : m_indexes) {
        AppendLittle32(file, static_cast<std::uint32_t>(entries.keyLength));
        AppendLittle32(file, static_cast<std::uint32_t>(entries.count));
    }
    AppendLittle32(file, static_cast<std::uint32_t>(format::kHeaderSize + body.size()));
    // The checksum covers the sorted body alone, the same range Load checks, because the header
    // contains the checksum itself.
    AppendLittle32(file, detail::Crc32(body.data(), body.size()));
    file += body;

    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Closing flushes buffered bytes, so the stream is tested only afterwards; a failure that
    // shows up in that last flush is then reported too.
    out.close();
    if (!out) {
        throw std::runtime_error("Unable to write index file " + fileName + ": " + std::strerror(errno));
    }
}

}  // namespace tarvo
