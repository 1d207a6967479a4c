/*
 * Streams a binary chart to text one row at a time, so the buffer grows with the column count and
 * not with the row count. The header's counts are checked against the file size first; the column
 * labels and row blocks are then read in file order through one reused buffer.
 */
#include "tarvo/routing/chart_printer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/network/binary_file.h"
#include "tarvo/network/little_endian.h"
#include "tarvo/routing/cell_formatter.h"
#include "tarvo/routing/chart_file_format.h"

namespace tarvo {

namespace {

using chart_file::kCellSize;
using chart_file::kHeaderSize;
using chart_file::kLabelSize;

void WriteQuoted(std::ostream& out, const char* record) {
    out << '"';
    for (const char c : chart_file::LabelText(record)) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

bool ChartPrinter::Print(BinaryFile& binary, std::ostream& out) const {
    unsigned char header[kHeaderSize];
    if (!binary.Seek(0) || !binary.ReadExact(header, sizeof header)) return false;
    const std::uint64_t rows = ReadLittle32(header);
    const std::uint64_t columns = ReadLittle32(header + 4);

    // The counts must fit the file before anything is sized by them: a
    // damaged count would otherwise ask for gigabytes.
    const std::optional<std::uint64_t> size = binary.Size();
    if (!size || *size < kHeaderSize) return false;
    const std::uint64_t room = *size - kHeaderSize;
    // Dividing the room avoids overflow from a huge count, and passing this test keeps the
    // subtraction below from wrapping under zero.
    if (columns > room / kLabelSize) return false;
    const std::uint64_t rowBytes = kLabelSize + kCellSize * columns;
    // With 2 columns a row takes 42 + 16 = 58 bytes and the labels take 84, so a file of 208 bytes
    // has room for (200 - 84) / 58 = 2 rows.
    if (rows > (room - kLabelSize * columns) / rowBytes) return false;

    // Sized for the larger of its two uses: 1 column needs 50 bytes for a row, 2 columns need 84
    // for the labels.
    std::vector<char> block(static_cast<std::size_t>(std::max(kLabelSize * columns, rowBytes)));
    if (!binary.ReadExact(block.data(), kLabelSize * columns)) return false;
    for (std::uint64_t c = 0; c < columns; ++c) {
        out << ',';
        WriteQuoted(out, block.data() + kLabelSize * c);
    }
    out << '\n';

    for (std::uint64_t r = 0; r < rows; ++r) {
        if (!binary.ReadExact(block.data(), rowBytes)) return false;
        WriteQuoted(out, block.data());
        out << ',';
        const auto* cells = reinterpret_cast<const unsigned char*>(block.data() + kLabelSize);
        for (std::uint64_t c = 0; c < columns; ++c) {
            const unsigned char* bytes = cells + kCellSize * c;
            const ChartCell cell{ReadLittle32(bytes), ReadLittle32(bytes + 4)};
            out << (c == 0 ? ' ' : ',') << m_formatter.Format(cell);
        }
        out << '\n';
    }
    return true;
}

}  // namespace tarvo
