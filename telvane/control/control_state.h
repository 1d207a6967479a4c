#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telvane {

// What a call-list control saves and loads: its extent, the settings a
// host gives it through its methods, and the rows its window shows, top
// first. Laid out as the bytes are, all numbers little-endian:
//
//   u32 stamp 0x10005 (major version in the high half, minor in the low)
//   i32 width, i32 height                  pixels, 0 to 32767
//   u16 column widths x 3                  pixels
//   i16 ringing timeout, i16 idle shrink delay, i16 idle timeout   ticks
//   u8  no trunk pickup                    0 or 1
//   text this extension
//   u32 row count, then per row: i16 status, i16 priority,
//                                text extension, text trunk, text identity
//
// A text is a u32 byte count and that many bytes of UTF-8. Nothing follows
// the last row.
struct ControlState {
    static constexpr std::uint32_t kStamp = 0x10005;
    static constexpr std::int32_t kMaximumExtent = 0x7FFF;  // what a 16-bit size allows

    struct Row {
        std::int16_t status = 0;
        std::int16_t priority = 0;
        std::string extNo;
        std::string trunk;
        std::string identity;

        friend bool operator==(const Row&, const Row&) = default;
    };

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::uint16_t, 3> columnWidths{};
    std::int16_t ringTimeout = 0;
    std::int16_t shrinkDelay = 0;
    std::int16_t idleTimeout = 0;
    bool noTrunkPickup = false;
    std::string thisExtension;
    std::vector<Row> rows;

    friend bool operator==(const ControlState&, const ControlState&) = default;

    std::vector<std::uint8_t> Encode() const;
    // Null for bytes that are truncated, carry another stamp, run on past
    // the last row, or hold what no control can be in: an extent outside
    // 0 to 32767, a flag other than 0 or 1, a row count the bytes cannot
    // hold, or two rows with one trunk.
    static std::optional<ControlState> Decode(const std::uint8_t* bytes, std::size_t size);
};

}  // namespace telvane
