#include "tarvo/engine/route_steps.h"

#include <gtest/gtest.h>

#include "tarvo/routetext/route_text_result.h"

namespace tarvo {
namespace {

DirectionLine Instruction(const std::string& text) {
    DirectionLine row;
    row.directions = text;
    return row;
}

/// A row of numbers: the distance so far and this row's, in kilometres.
DirectionLine Numbers(float distanceSoFar, float legDistance, const std::string& road = "",
                      const std::string& text = "") {
    DirectionLine row;
    row.legFlag = 1;
    row.distanceSoFar = distanceSoFar;
    row.legDistance = legDistance;
    row.legTime = legDistance * 10.0f;
    row.road = road;
    row.directions = text;
    return row;
}

RoutePiece Piece(std::uint32_t tenths, double metres, double x, bool folds = false, std::size_t leg = 0) {
    RoutePiece piece;
    piece.tenths = tenths;
    piece.metres = metres;
    piece.seconds = metres / 10.0;
    piece.start = {42.0, 1.0 + x};
    piece.folds = folds;
    piece.leg = leg;
    return piece;
}

// Pieces as the route text counts them: a partial link of 0.2 km, a link of
// no tenths at a junction that folds its line into the next, one of 0.3 km
// folded into it, a link of no tenths whose own line follows, and the
// arrival's partial link; then a second leg.
TEST(RouteStepsTest, EachStepCoversThePiecesUpToItsRowAndBeginsAtTheFirstOnesVertex) {
    const std::vector<RoutePiece> pieces{Piece(2, 180.0, 0.0), Piece(0, 30.0, 0.1, true),
                                         Piece(3, 310.0, 0.2), Piece(0, 20.0, 0.3),
                                         Piece(1, 90.0, 0.4),  Piece(4, 420.0, 0.5, false, 1)};
    RouteTextResult text;
    text.directionLines = {Instruction("1.000000,42.000000"),
                           Instruction("There are banned turns at 1.000000,42.000000 which may be ignored."),
                           Instruction("Start on West Street"),
                           Numbers(0.2f, 0.2f, "West St"),
                           Instruction("Turn left onto North Street"),
                           Numbers(0.5f, 0.3f, "North St"),
                           Instruction("Enter the roundabout "),
                           Numbers(0.5f, 0.0f),
                           Instruction("Take the 2nd exit onto East Street"),
                           Numbers(0.6f, 0.1f, "East St"),
                           Instruction("Section time 0:05, Total time 0:05"),
                           Numbers(1.0f, 0.4f, "Uncl.", "East Street")};
    const std::vector<std::vector<RouteStep>> legs = StepsAlong(text, pieces, 2, {"1.000000,42.000000"});
    ASSERT_EQ(legs.size(), 2u);
    struct Expected {
        const char* instruction;
        const char* road;
        double metres;
        double x;  // where the step begins
    };
    const std::vector<Expected> first{{"Start on West Street", "West St", 180.0, 0.0},
                                      {"Turn left onto North Street", "North St", 340.0, 0.1},
                                      {"Enter the roundabout ", "", 20.0, 0.3},
                                      {"Take the 2nd exit onto East Street", "East St", 90.0, 0.4}};
    ASSERT_EQ(legs[0].size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].instruction);
        EXPECT_EQ(legs[0][i].instruction, first[i].instruction);
        EXPECT_EQ(legs[0][i].road, first[i].road);
        EXPECT_DOUBLE_EQ(legs[0][i].distanceMetres, first[i].metres);
        EXPECT_DOUBLE_EQ(legs[0][i].durationSeconds, first[i].metres / 10.0);
        EXPECT_DOUBLE_EQ(legs[0][i].position.lon, 1.0 + first[i].x);
    }
    ASSERT_EQ(legs[1].size(), 1u);
    // The leg from a stop on the way goes on along the road.
    EXPECT_EQ(legs[1][0].instruction, "Continue on East Street");
    EXPECT_EQ(legs[1][0].road, "");  // an access leg's road column names no road
    EXPECT_DOUBLE_EQ(legs[1][0].distanceMetres, 420.0);
}

// Junctions that would fold every line, and two rows at the same distance
// so far: the second row takes the piece of no tenths, as the route text
// wrote a line for it.
TEST(RouteStepsTest, RowsEndingAtOneDistanceEachTakeTheirOwnPiece) {
    const std::vector<RoutePiece> pieces{Piece(1, 80.0, 0.0, true), Piece(0, 27.0, 0.1, true), Piece(1, 73.0, 0.2)};
    RouteTextResult text;
    text.directionLines = {Instruction("Start on B 85"),   Numbers(0.1f, 0.1f),
                           Instruction("Bear right"),      Numbers(0.1f, 0.0f),
                           Instruction("Turn sharp left"), Numbers(0.2f, 0.1f)};
    const std::vector<std::vector<RouteStep>> legs = StepsAlong(text, pieces, 1, {});
    ASSERT_EQ(legs[0].size(), 3u);
    EXPECT_DOUBLE_EQ(legs[0][0].distanceMetres, 80.0);
    EXPECT_DOUBLE_EQ(legs[0][1].distanceMetres, 27.0);
    EXPECT_DOUBLE_EQ(legs[0][2].distanceMetres, 73.0);
    EXPECT_DOUBLE_EQ(legs[0][2].position.lon, 1.2);
}

// The rows a place off the network and a link without text give: the
// access leg's placeholders never reach a step.
TEST(RouteStepsTest, PlaceholdersOfAccessLegsAndUnnamedNodesAreNotSteps) {
    struct Case {
        std::vector<DirectionLine> rows;
        const char* instruction;
        std::vector<RoutePiece> pieces{Piece(1, 95.0, 0.0)};
    };
    const Case cases[] = {
        {{Instruction("Follow local signs to"), Numbers(0.1f, 0.1f, "Uncl.", "Unknown Node 378")},
         "Follow local signs"},
        {{Instruction("Follow local signs to"), Numbers(0.1f, 0.1f, "Uncl.", "Encamp, ")},
         "Follow local signs to Encamp"},
        {{Numbers(0.1f, 0.1f, "Uncl.", "1.520006,42.503848, ")}, "1.520006,42.503848"},
        {{Numbers(0.1f, 0.1f, "CG-2", "Unknown Node 12")}, "Continue"},
        // A line without a name goes on with the step before it.
        {{Instruction("Start on CG-2"), Numbers(0.1f, 0.1f, "CG-2"), Numbers(0.2f, 0.1f)},
         "Start on CG-2",
         {Piece(1, 45.0, 0.0), Piece(1, 50.0, 0.1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        RouteTextResult text;
        text.directionLines = c.rows;
        const std::vector<std::vector<RouteStep>> legs = StepsAlong(text, c.pieces, 1, {});
        ASSERT_EQ(legs[0].size(), 1u);
        EXPECT_EQ(legs[0][0].instruction, c.instruction);
        EXPECT_NE(legs[0][0].road, "Uncl.");
        EXPECT_DOUBLE_EQ(legs[0][0].distanceMetres, 95.0);
    }
}

}  // namespace
}  // namespace tarvo
