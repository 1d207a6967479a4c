/*
 * Converts a control's state to a byte string and back. Encode writes a stamp, the fixed fields,
 * then a counted list of rows; Decode reads the same fields in the same order, so the two must
 * change together. Decode builds a separate state and returns it only when all checks pass, so a
 * caller never sees a half-read one. Sizes, the flag, the row count, trunk uniqueness and leftover
 * bytes are checked; the timeouts, column widths, status and priority are taken as they come.
 */
#include "telvane/control/control_state.h"

#include <set>
#include <string_view>

namespace telvane {

namespace {

// Appends numbers low byte first whatever the machine's own order, so U16(0x1234) adds 34 then 12
// in hexadecimal. It holds a reference, so the vector must outlive it.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    // A length in bytes goes first and no terminator follows, so a text may contain zero bytes.
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

private:
    std::vector<std::uint8_t>& m_bytes;
};

// Reads from a byte range; a read past its end marks the reader failed and
// gives zeros, so a caller checks once at the end.
class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    bool Failed() const { return m_failed; }
    // Cannot wrap, because m_position moves only after a check against what is left.
    std::size_t Remaining() const { return m_size - m_position; }

    std::uint8_t U8() {
        // Once failed, the reader stays failed, even if a later and smaller read would still fit.
        if (m_failed || Remaining() < 1) {
            m_failed = true;
            return 0;
        }
        return m_bytes[m_position++];
    }
    std::uint16_t U16() {
        // The low byte is read in its own statement because the operands of | have no fixed order
        // of evaluation, and both calls move the position.
        const std::uint16_t low = U8();
        return static_cast<std::uint16_t>(low | U8() << 8);
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | static_cast<std::uint32_t>(U16()) << 16;
    }
    // The cast restores negative numbers that Encode stored as unsigned: 0xFFFF comes back as -1.
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::string Text() {
        const std::uint32_t length = U32();
        // Comparing with what is left, instead of adding length to the position, avoids overflow,
        // and it comes before the string is allocated.
        if (m_failed || Remaining() < length) {
            m_failed = true;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_bytes + m_position), length);
        m_position += length;
        return text;
    }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
    bool m_failed = false;
};

// Status, priority and three empty texts: no row takes fewer bytes.
constexpr std::size_t kSmallestRow = 2 + 2 + 3 * 4;

bool ValidExtent(std::int32_t pixels) { return pixels >= 0 && pixels <= ControlState::kMaximumExtent; }

}  // namespace

std::vector<std::uint8_t> ControlState::Encode() const {
    std::vector<std::uint8_t> bytes;
    Writer out(bytes);
    out.U32(kStamp);
    out.U32(static_cast<std::uint32_t>(width));
    out.U32(static_cast<std::uint32_t>(height));
    for (std::uint16_t columnWidth : columnWidths) {
        out.U16(columnWidth);
    }
    out.U16(static_cast<std::uint16_t>(ringTimeout));
    out.U16(static_cast<std::uint16_t>(shrinkDelay));
    out.U16(static_cast<std::uint16_t>(idleTimeout));
    out.U8(noTrunkPickup ? 1 : 0);
    out.Text(thisExtension);
    out.U32(static_cast<std::uint32_t>(rows.size()));
    for (const Row& row : rows) {
        out.U16(static_cast<std::uint16_t>(row.status));
        out.U16(static_cast<std::uint16_t>(row.priority));
        out.Text(row.extNo);
        out.Text(row.trunk);
        out.Text(row.identity);
    }
    return bytes;
}

std::optional<ControlState> ControlState::Decode(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr) {
        return std::nullopt;
    }
    Reader in(bytes, size);
    // The failure test matters for short input, which reads as zeros and is not to be judged by
    // the stamp value alone.
    if (in.U32() != kStamp || in.Failed()) {
        return std::nullopt;
    }
    ControlState state;
    state.width = in.I32();
    state.height = in.I32();
    for (std::uint16_t& columnWidth : state.columnWidths) {
        columnWidth = in.U16();
    }
    state.ringTimeout = in.I16();
    state.shrinkDelay = in.I16();
    state.idleTimeout = in.I16();
    const std::uint8_t flag = in.U8();
    state.noTrunkPickup = flag == 1;
    state.thisExtension = in.Text();
    const std::uint32_t count = in.U32();
    // Fields read so far are judged together, since a failed reader only gave zeros. The count is
    // held against the bytes left: with 40 left and at least 16 per row, 2 rows can fit and a
    // count of 3 is refused. This has to precede reserve, or a damaged count could ask for a huge
    // allocation.
    if (in.Failed() || !ValidExtent(state.width) || !ValidExtent(state.height) || flag > 1 ||
        count > in.Remaining() / kSmallestRow) {
        return std::nullopt;
    }
    state.rows.reserve(count);
    // Holds views into the texts of state.rows, not copies. A short text may be stored inside its
    // row and move with it, so the set is filled only after the last row has been added.
    std::set<std::string_view> trunks;
    for (std::uint32_t i = 0; i < count; ++i) {
        Row row;
        row.status = in.I16();
        row.priority = in.I16();
        row.extNo = in.Text();
        row.trunk = in.Text();
        row.identity = in.Text();
        if (in.Failed()) {
            return std::nullopt;
        }
        state.rows.push_back(std::move(row));
    }
    // Rows are found by trunk, so no two may share one.
    for (const Row& row : state.rows) {
        // insert reports false for a trunk already present. The comparison is exact, and two empty
        // trunks count as duplicates.
        if (!trunks.insert(row.trunk).second) {
            return std::nullopt;
        }
    }
    // Leftover bytes mean that the input is not what Encode writes, even if all the fields could
    // be read.
    if (in.Remaining() != 0) {
        return std::nullopt;
    }
    return state;
}

}  // namespace telvane
