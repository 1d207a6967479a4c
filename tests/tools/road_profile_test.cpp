/*
 * Pins down how map tags become driving data, with tables of tag values and expected results.
 * ProfileOf either rejects a way or yields its direction, attribute bits, speed and level, and
 * Limit() packs the level with the signed speed. ParseMaxspeed, ParseLength and ParseWeight are
 * tested on raw tag text, where an empty optional means that the value gives no usable limit. The
 * loops trace the case at hand, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tools/tarvo-build/attribute_bits.h"
#include "tools/tarvo-build/road_profile.h"
#include "tools/tarvo-build/size_limits.h"

namespace tarvo::build {
namespace {

using namespace attribute;

// Each row runs through ProfileOf on its own. To add a rule, add a row with the complete attribute
// mask, since the bits are compared for equality and an unexpected extra bit fails as well.
TEST(RoadProfileTest, TagsDecideWhetherAndHowAWayIsDriven) {
    struct Case {
        const char* name;
        Tags tags;
        bool driven;
        // Defaults let a row for a way that is not driven stop after false; its remaining fields
        // are never compared.
        Direction direction = Direction::kBoth;
        std::uint16_t attributes = 0;
        double speed = 0.0;
    };
    // Several rows work as pairs that isolate one rule. A service road with access=no is driven
    // once motorcar=yes is added, so the more specific key wins. An unpaved surface leaves 60 % of
    // the speed: 70 becomes 42 on the primary road, and 15 becomes 9 on the track. In the rows
    // driven in a single direction kOneWay is set, whether that comes from oneway, the road class,
    // a roundabout or an access tag for one direction.
    const Case cases[] = {
        {"residential street", {{"highway", "residential"}}, true, Direction::kBoth, kGradeMinor, 30},
        {"motorway is one-way",
         {{"highway", "motorway"}},
         true,
         Direction::kForward,
         kGradeMotorway | kMainRoute | kOneWay,
         110},
        {"motorway both ways when tagged",
         {{"highway", "motorway"}, {"oneway", "no"}},
         true,
         Direction::kBoth,
         kGradeMotorway | kMainRoute,
         110},
        {"slip road", {{"highway", "trunk_link"}}, true, Direction::kBoth, kGradeMajor | kMainRoute | kSlipRoad, 50},
        {"footway", {{"highway", "footway"}}, false},
        {"cycleway", {{"highway", "cycleway"}}, false},
        {"under construction", {{"highway", "construction"}}, false},
        {"pedestrian area", {{"highway", "service"}, {"area", "yes"}}, false},
        {"no access", {{"highway", "residential"}, {"access", "no"}}, false},
        {"cars let in where others are not",
         {{"highway", "service"}, {"access", "no"}, {"motorcar", "yes"}},
         true,
         Direction::kBoth,
         kGradeMinor,
         20},
        {"bus only", {{"highway", "primary"}, {"motor_vehicle", "psv"}}, false},
        {"private", {{"highway", "residential"}, {"access", "private"}}, false},
        {"customers only",
         {{"highway", "service"}, {"access", "customers"}},
         true,
         Direction::kBoth,
         kGradeMinor | kPrivate,
         20},
        {"destination only",
         {{"highway", "residential"}, {"motor_vehicle", "destination"}},
         true,
         Direction::kBoth,
         kGradeMinor | kDestinationOnly,
         30},
        {"one-way",
         {{"highway", "secondary"}, {"oneway", "yes"}},
         true,
         Direction::kForward,
         kGradeSecondary | kOneWay,
         60},
        {"one-way against the way",
         {{"highway", "secondary"}, {"oneway", "-1"}},
         true,
         Direction::kBackward,
         kGradeSecondary | kOneWay,
         60},
        {"roundabout",
         {{"highway", "tertiary"}, {"junction", "roundabout"}},
         true,
         Direction::kForward,
         kGradeSecondary | kRoundabout | kOneWay,
         50},
        {"track open to cars is unpaved and slower",
         {{"highway", "track"}, {"motor_vehicle", "yes"}},
         true,
         Direction::kBoth,
         kGradeMinor | kUnpaved,
         9},
        {"paved track",
         {{"highway", "track"}, {"motor_vehicle", "yes"}, {"surface", "asphalt"}},
         true,
         Direction::kBoth,
         kGradeMinor,
         15},
        {"gravel road keeps 60 % of its speed",
         {{"highway", "primary"}, {"surface", "gravel"}},
         true,
         Direction::kBoth,
         kGradeMajor | kUnpaved,
         42},
        {"toll tunnel",
         {{"highway", "primary"}, {"toll", "yes"}, {"tunnel", "yes"}},
         true,
         Direction::kBoth,
         kGradeMajor | kToll | kTunnel,
         70},
        {"bridge", {{"highway", "primary"}, {"bridge", "viaduct"}}, true, Direction::kBoth, kGradeMajor | kBridge, 70},
        {"no lorries",
         {{"highway", "primary"}, {"hgv", "no"}},
         true,
         Direction::kBoth,
         kGradeMajor | kNoGoodsVehicles,
         70},
        {"lorries delivering",
         {{"highway", "primary"}, {"hgv", "delivery"}},
         true,
         Direction::kBoth,
         kGradeMajor | kGoodsDeliveryOnly,
         70},
        {"a parking aisle is kept at a crawl",
         {{"highway", "service"}, {"service", "parking_aisle"}},
         true,
         Direction::kBoth,
         kGradeMinor,
         10},
        {"closed one way by access is one-way",
         {{"highway", "secondary"}, {"access:forward", "no"}},
         true,
         Direction::kBackward,
         kGradeSecondary | kOneWay,
         60},
        {"destination only in the one way driven",
         {{"highway", "residential"}, {"oneway", "yes"}, {"motor_vehicle:forward", "destination"}},
         true,
         Direction::kForward,
         kGradeMinor | kDestinationOnly | kOneWay,
         30},
        {"destination only in one direction of two marks neither",
         {{"highway", "residential"}, {"motor_vehicle:backward", "destination"}},
         true,
         Direction::kBoth,
         kGradeMinor,
         30},
        {"car ferry", {{"route", "ferry"}, {"motorcar", "yes"}}, true, Direction::kBoth, kGradeSecondary | kFerry, 20},
        {"foot ferry", {{"route", "ferry"}}, false},
        {"maxspeed above the class speed does not make a road faster",
         {{"highway", "residential"}, {"maxspeed", "50"}},
         true,
         Direction::kBoth,
         kGradeMinor,
         30},
        {"maxspeed below the class speed caps it",
         {{"highway", "primary"}, {"maxspeed", "50"}},
         true,
         Direction::kBoth,
         kGradeMajor,
         50},
        {"a limit in miles an hour caps too",
         {{"highway", "trunk"}, {"maxspeed", "40 mph"}},
         true,
         Direction::kBoth,
         kGradeMajor | kMainRoute,
         40 * 1.609344},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RoadProfile> profile = ProfileOf(c.tags);
        // A mismatch here ends the whole test, so later rows are not run; the EXPECT checks below
        // let the loop go on. It also guards the reads through profile that follow.
        ASSERT_EQ(profile.has_value(), c.driven);
        if (!profile) continue;
        EXPECT_EQ(profile->direction, c.direction);
        EXPECT_EQ(profile->attributes, c.attributes);
        // Allows a few units in the last place, which covers products such as 40 mph, 64.37376
        // km/h, without hiding a real difference.
        EXPECT_DOUBLE_EQ(profile->speed, c.speed);
    }
}

// The level sits above the low eight bits and the signed speed within them. For the motorway that
// is 256 + 120 = 376. The signed 120 is kept as it stands, although the table above gives a
// motorway a speed of 110.
TEST(RoadProfileTest, LimitHoldsTheClassLevelAboveTheSignedSpeed) {
    const auto motorway = ProfileOf({{"highway", "motorway"}, {"maxspeed", "120"}});
    ASSERT_TRUE(motorway);
    EXPECT_EQ(motorway->Limit(), 1 << 8 | 120);
    const auto service = ProfileOf({{"highway", "service"}});
    ASSERT_TRUE(service);
    // With no maxspeed tag the low byte is zero, so 7 << 8 = 1792 holds the level alone.
    EXPECT_EQ(service->Limit(), 7 << 8);
    // A slip road takes the level of its road, so a level limit keeps both.
    EXPECT_EQ(ProfileOf({{"highway", "primary_link"}})->level, ProfileOf({{"highway", "primary"}})->level);
}

// Speeds come back in km/h whatever the unit in the text, so "30 mph" gives 48.28032.
TEST(RoadProfileTest, MaxspeedValuesInKilometresAnHour) {
    struct Case {
        const char* value;
        std::optional<double> speed;
    };
    // The rows with a speed cover a bare number, a unit, a word and a country-prefixed zone; of
    // the list "50;30" the first entry counts. The nullopt rows matter as much: zero, negative
    // numbers, unknown units and a number too large for a double must give no limit at all, not a
    // limit of zero or infinity.
    const Case cases[] = {
        {"50", 50.0},
        {"100 km/h", 100.0},
        {"30 mph", 30 * 1.609344},
        {"walk", 6.0},
        {"DE:urban", 50.0},
        {"FR:rural", 100.0},
        {"50;30", 50.0},
        {"none", std::nullopt},
        {"signals", std::nullopt},
        {"0", std::nullopt},
        {"-20", std::nullopt},
        {"fast", std::nullopt},
        {"50 furlongs", std::nullopt},
        {"", std::nullopt},
        {"DE:motorway", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<double> speed = ParseMaxspeed(c.value);
        // Comparing presence first makes both dereferences below valid, as speed and c.speed are
        // then either both set or both empty.
        ASSERT_EQ(speed.has_value(), c.speed.has_value());
        if (speed) {
            EXPECT_NEAR(*speed, *c.speed, 1e-9);
        }
    }
}

TEST(RoadProfileTest, SizeLimitsInMetresAndTonnes) {
    struct Case {
        const char* value;
        std::optional<double> length;
        std::optional<double> weight;
    };
    // Conversions to check by hand: 6'6" is 1.8288 + 0.1524 = 1.9812 m, 7500 kg is 7.5 t, and 2000
    // lbs is 0.90718474 t. In "6'x" the readable feet do not rescue the value: text left over
    // after them rejects it whole.
    const Case cases[] = {
        {"2.5", 2.5, 2.5},
        {"2.5 m", 2.5, std::nullopt},
        {"180 cm", 1.8, std::nullopt},
        {"6'6\"", 6 * 0.3048 + 6 * 0.0254, std::nullopt},
        {"7'", 7 * 0.3048, std::nullopt},
        {"7 ft", 7 * 0.3048, std::nullopt},
        {"3.5 t", std::nullopt, 3.5},
        {"7500 kg", std::nullopt, 7.5},
        {"2000 lbs", std::nullopt, 2000 * 0.00045359237},
        {"none", std::nullopt, std::nullopt},
        {"default", std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt},
        {"-2", std::nullopt, std::nullopt},
        {"6'x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::optional<double> length = ParseLength(c.value);
        const std::optional<double> weight = ParseWeight(c.value);
        ASSERT_EQ(length.has_value(), c.length.has_value());
        ASSERT_EQ(weight.has_value(), c.weight.has_value());
        // Length and weight are checked separately, since a row may expect one, both or neither.
        if (length) {
            EXPECT_NEAR(*length, *c.length, 1e-9);
        }
        if (weight) {
            EXPECT_NEAR(*weight, *c.weight, 1e-9);
        }
    }
}

}  // namespace
}  // namespace tarvo::build
