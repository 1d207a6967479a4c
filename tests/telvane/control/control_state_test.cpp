/*
 * Pins down the byte form of ControlState: a fixed little-endian start, an exact round trip, and
 * refusal of truncated, altered or contradictory bytes. The tests share TwoRowState, whose
 * encoding is cut short or damaged in one place at a time, so each refusal can be traced to a
 * single cause.
 */
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "telvane/control/control_state.h"

namespace telvane {
namespace {

ControlState TwoRowState() {
    ControlState state;
    state.width = 320;
    state.height = 100;
    // The values sit at awkward edges: a width that needs all 16 bits, a negative timeout, and
    // below them a status of 255, a priority of -1, UTF-8 text and an empty identity.
    state.columnWidths = {80, 60, 65535};
    state.ringTimeout = -2;
    state.shrinkDelay = 7;
    state.idleTimeout = 300;
    state.noTrunkPickup = true;
    state.thisExtension = "201";
    state.rows = {{1, 4, "--", "33", "Gr\xC3\xBCn"}, {255, -1, "204", "7", ""}};
    return state;
}

TEST(ControlStateTest, BytesStartWithTheLittleEndianStampAndComeBackUnchanged) {
    const ControlState state = TwoRowState();
    const std::vector<std::uint8_t> bytes = state.Encode();
    ASSERT_GE(bytes.size(), 4u);
    // Read as one little-endian number the stamp is 0x00010005, with 5 in the low half and 1 in
    // the high half.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{5, 0, 1, 0}));
    const std::optional<ControlState> decoded = ControlState::Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, state);

    const ControlState empty;
    const std::vector<std::uint8_t> emptyBytes = empty.Encode();
    // An empty optional differs from any value, so this also proves that decoding succeeded.
    EXPECT_EQ(ControlState::Decode(emptyBytes.data(), emptyBytes.size()), empty);
}

TEST(ControlStateTest, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> bytes = TwoRowState().Encode();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ControlState::Decode(bytes.data(), length).has_value());
    }
    EXPECT_FALSE(ControlState::Decode(nullptr, 0).has_value());
}

TEST(ControlStateTest, ForeignOrImpossibleStatesAreRefused) {
    // Byte offsets of the fixed part: stamp 0, width 4, height 8, flag 24,
    // this extension's length 25, its text 29, row count 32.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Most cases patch bytes in place. Height 100 is 64 00 00 00 in hex, so 0x80 at offset 9 makes
    // it 0x8064, or 32868. Likewise 0x10 at offset 27 turns the text length 3 into 1048579.
    const Case cases[] = {
        {"older minor version", [](auto& b) { b[0] = 4; }},
        {"newer major version", [](auto& b) { b[2] = 2; }},
        {"big-endian stamp", [](auto& b) { std::swap(b[0], b[3]), std::swap(b[1], b[2]); }},
        {"negative width", [](auto& b) { b[7] = 0xFF; }},
        {"height beyond 32767", [](auto& b) { b[9] = 0x80; }},
        {"flag neither 0 nor 1", [](auto& b) { b[24] = 2; }},
        {"text longer than the bytes", [](auto& b) { b[27] = 0x10; }},
        {"row count the bytes cannot hold", [](auto& b) { b[32] = b[33] = b[34] = b[35] = 0xFF; }},
        {"a byte after the last row", [](auto& b) { b.push_back(0); }},
        {"two rows with one trunk",
         [](auto& b) {
             ControlState state = TwoRowState();
             // The trunks 33 and 7 differ in length, so the state is encoded again instead of
             // being patched.
             state.rows[1].trunk = state.rows[0].trunk;
             b = state.Encode();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = TwoRowState().Encode();
        ASSERT_EQ(bytes[29], '2');  // the offsets above hold
        c.damage(bytes);
        EXPECT_FALSE(ControlState::Decode(bytes.data(), bytes.size()).has_value());
    }
}

}  // namespace
}  // namespace telvane
