/*
 * Tests how a position becomes network input: gather_input_planes sets bits for stones, liberties,
 * moves, ko, komi and ladders, and write_planes lays them out as floats under a symmetry. The
 * tests build small 19x19 positions with known liberties and check single points and plane counts,
 * where a count also catches bits set elsewhere. The last two tests check the symmetry mapping
 * itself and the way through the input and back.
 */
#include <gtest/gtest.h>

#include "tests/unit/network/net_fixture.h"

namespace {

InputPlanes planes_of(const Position& pos) {
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    return planes;
}

// The plane of a liberty group that marks a count of libs.
int liberty_plane(int group, int libs) {
    // Counts start at 1, so a single liberty is marked on the group's first plane.
    return group + libs - 1;
}

int index_of(const Position& pos, const std::string& text) {
    std::pair<int, int> xy = pos.vertex_to_xy(at(pos, text));
    // Points are numbered row by row: d4 has x = 3 and y = 3, which gives 3 * 19 + 3 = 60.
    return xy.second * 19 + xy.first;
}

TEST(InputPlanes, EmptyBoardBlackToMove) {
    Position pos = position_with({}, {}, black);
    const InputPlane* ladder = nullptr;
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes, &ladder);
    ASSERT_EQ(planes.size(), static_cast<size_t>(input_plane_count));
    EXPECT_EQ(ladder, &planes[ladder_plane]);
    std::vector<size_t> counts;
    for (const InputPlane& p : planes) counts.push_back(p.count());
    std::vector<size_t> expected(input_plane_count, 0);
    expected[empty_plane] = 361;
    for (int group : {own_move_liberty_planes, opponent_move_liberty_planes}) {
        // A stone on the empty board would have 2 liberties in the 4 corners, 3 on the other 4 *
        // 17 = 68 edge points and 4 on the 17 * 17 = 289 inner ones, for either side.
        expected[liberty_plane(group, 2)] = 4;
        expected[liberty_plane(group, 3)] = 68;
        expected[liberty_plane(group, 4)] = 289;
    }
    EXPECT_EQ(counts, expected);
    const InputPlane& corners = planes[liberty_plane(own_move_liberty_planes, 2)];
    EXPECT_TRUE(corners[0] && corners[18] && corners[342] && corners[360]);

    std::vector<float> input(net_vector_floats, 0.0f);
    write_planes(planes, 0, input);
    EXPECT_EQ(input, reference::empty_board_input());
}

TEST(InputPlanes, StonesAndLibertiesFromTheSideToMove) {
    // Black: a lone d4 (4 libs), a1 corner (2 libs); white: q16 with r16 (6
    // libs), and c4 next to d4.
    Position pos = position_with({"d4", "a1"}, {"q16", "r16", "c4"}, black);
    InputPlanes planes = planes_of(pos);
    EXPECT_TRUE(planes[own_stone_plane][index_of(pos, "d4")]);
    EXPECT_TRUE(planes[liberty_plane(own_liberty_planes, 3)][index_of(pos, "d4")]);  // 3 liberties: c4 is white
    EXPECT_TRUE(planes[liberty_plane(own_liberty_planes, 2)][index_of(pos, "a1")]);
    EXPECT_TRUE(planes[opponent_stone_plane][index_of(pos, "q16")]);
    // The string has six liberties but is marked on the plane of four, which therefore takes in
    // larger counts.
    EXPECT_TRUE(planes[liberty_plane(opponent_liberty_planes, 4)][index_of(pos, "r16")]);
    EXPECT_TRUE(planes[liberty_plane(opponent_liberty_planes, 3)][index_of(pos, "c4")]);  // c3, c5, b4
    EXPECT_FALSE(planes[empty_plane][index_of(pos, "d4")]);
    EXPECT_EQ(planes[own_stone_plane].count(), 2u);
    EXPECT_EQ(planes[opponent_stone_plane].count(), 3u);
    // White stones copied for komi 7.5 and no handicap.
    EXPECT_EQ(planes[komi_plane].count(), 3u);
    EXPECT_TRUE(planes[komi_plane][index_of(pos, "c4")]);
}

TEST(InputPlanes, OtherSideToMoveExchangesOwnAndOpponentPlanes) {
    Position pos = position_with({"d4", "d5", "e4", "a1", "b2"}, {"c4", "c5", "q16", "a2"}, black);
    pos.ko_vertex = at(pos, "k10");
    pos.last_move = at(pos, "q16");
    pos.prev_move = at(pos, "b2");
    InputPlanes as_black = planes_of(pos);
    pos.to_move = white;
    InputPlanes as_white = planes_of(pos);
    // Maps a plane to the one that holds the same facts once the other side is to move. An
    // opponent group lies directly behind its own group, so the swap moves a plane up or down by
    // one group.
    auto swapped = [](int p) {
        if (p == own_stone_plane) return opponent_stone_plane;
        if (p == opponent_stone_plane) return own_stone_plane;
        for (int groups : {own_liberty_planes, own_move_liberty_planes}) {
            if (p >= groups && p < groups + liberty_plane_group) return p + liberty_plane_group;
            if (p >= groups + liberty_plane_group && p < groups + 2 * liberty_plane_group) return p - liberty_plane_group;
        }
        // The empty, ko, komi and last-move planes do not depend on the side to move and map to
        // themselves.
        return p;
    };
    for (int p = 0; p < input_plane_count; p++) {
        // The ladder plane marks escapes for the side to move and has no opponent plane to be
        // exchanged with.
        if (p == ladder_plane) continue;
        EXPECT_EQ(as_black[p], as_white[swapped(p)]) << "plane " << p;
    }
    EXPECT_TRUE(as_black[ko_plane][index_of(pos, "k10")]);
    EXPECT_TRUE(as_black[last_move_plane][index_of(pos, "q16")]);
    EXPECT_TRUE(as_black[previous_move_plane][index_of(pos, "b2")]);
    EXPECT_EQ(as_black[ko_plane].count() + as_black[last_move_plane].count() + as_black[previous_move_plane].count(), 3u);
}

TEST(InputPlanes, PassClearsBothMovePlanesAndTheKoPlane) {
    Position pos;
    pos.init(19, 7.5f);
    for (const char* text : {"d3", "d5", "e4"}) pos.play_move(black, at(pos, text));
    for (const char* text : {"c3", "c5", "b4", "d4"}) pos.play_move(white, at(pos, text));
    pos.play_move(black, at(pos, "c4"));  // takes d4: ko
    InputPlanes before = planes_of(pos);
    EXPECT_TRUE(before[ko_plane][index_of(pos, "d4")]);
    EXPECT_TRUE(before[last_move_plane][index_of(pos, "c4")]);
    // The plane marks where white moved, though the stone on d4 has just been captured.
    EXPECT_TRUE(before[previous_move_plane][index_of(pos, "d4")]);
    pos.play_pass();
    InputPlanes after = planes_of(pos);
    EXPECT_EQ(after[ko_plane].count(), 0u);
    EXPECT_EQ(after[last_move_plane].count(), 0u);
    // c4 is now the move before the last one, yet a pass clears this plane too.
    EXPECT_EQ(after[previous_move_plane].count(), 0u);
}

TEST(InputPlanes, KomiAndHandicapGateTheWhiteStonePlane) {
    struct Case {
        float komi;
        int handicap;
        bool copied;
    };
    // The sign of komi makes no difference, half a point is too little to copy the stones, and a
    // handicap stops the copy even at 7.5.
    for (Case c : {Case{7.5f, 0, true}, Case{-7.5f, 0, true}, Case{0.5f, 0, false}, Case{-0.5f, 0, false},
                   Case{0.0f, 0, false}, Case{7.5f, 2, false}, Case{0.5f, 3, false}}) {
        Position pos = position_with({"d4"}, {"q16", "c3"}, black);
        pos.komi = c.komi;
        pos.handicap = c.handicap;
        EXPECT_EQ(planes_of(pos)[komi_plane].count(), c.copied ? 2u : 0u) << "komi " << c.komi << " handicap " << c.handicap;
    }
}

TEST(InputPlanes, SuicidePointSetsNoLibertyPlaneForThatSide) {
    // a1 between white a2 and b1: suicide for black; white there would make
    // one string with a3, b2 and c1.
    Position pos = position_with({}, {"a2", "b1"}, black);
    InputPlanes planes = planes_of(pos);
    int a1 = index_of(pos, "a1");
    EXPECT_TRUE(planes[empty_plane][a1]);
    for (int libs = 1; libs <= liberty_plane_group; libs++) {
        EXPECT_FALSE(planes[liberty_plane(own_move_liberty_planes, libs)][a1]) << libs << " liberties";
    }
    EXPECT_TRUE(planes[liberty_plane(opponent_move_liberty_planes, 3)][a1]);
}

TEST(InputPlanes, LadderPlaneOnlyWhereTheEscapeHasTwoEmptyNeighbours) {
    // Black d4 in atari with its liberty e4; e4 has two empty neighbours and
    // the ladder runs to the edge unbroken.
    Position ladder = position_with({"d4"}, {"c4", "d3", "e5", "d5"}, black);
    // e4 has e3 and f4 empty, since white holds e5 and black d4.
    EXPECT_TRUE(planes_of(ladder)[ladder_plane][index_of(ladder, "e4")]);
    EXPECT_EQ(planes_of(ladder)[ladder_plane].count(), 1u);

    // The liberty d5 has three empty neighbours: the gate keeps the ladder plane
    // clear without reading.
    Position open = position_with({"d4"}, {"c4", "d3", "e4"}, black);
    EXPECT_EQ(planes_of(open)[ladder_plane].count(), 0u);

    // A black stone on the ladder's path breaks it.
    Position broken = position_with({"d4", "g3"}, {"c4", "d3", "e5", "d5"}, black);
    EXPECT_FALSE(planes_of(broken)[ladder_plane][index_of(broken, "e4")]);
}

TEST(Symmetries, TableAndInverses) {
    // Board point shown at grid point (y, x) = (2, 5) under each symmetry.
    const std::pair<int, int> shown[8] = {{2, 5}, {16, 5}, {2, 13}, {16, 13}, {5, 2}, {13, 2}, {5, 16}, {13, 16}};
    for (int s = 0; s < 8; s++) {
        // Symmetry numbers work as three bits: 4 swaps row and column first, then 1 mirrors the
        // row and 2 the column. For 5, (2, 5) becomes (5, 2) and then (18 - 5, 2) = (13, 2).
        EXPECT_EQ(symmetric_index(s, 2, 5), shown[s].first * 19 + shown[s].second) << "symmetry " << s;
        for (int i = 0; i < 361; i++) {
            int there = symmetric_index(s, i / 19, i % 19);
            // The inverse needs its own table because 5 and 6 undo each other, while the other six
            // undo themselves.
            EXPECT_EQ(symmetric_index(inverse_symmetry[s], there / 19, there % 19), i);
        }
    }
}

TEST(Symmetries, PlanesWrittenAndReadBackLandOnTheirPoints) {
    Position pos = edge_position();
    InputPlanes planes = planes_of(pos);
    for (int s = 0; s < 8; s++) {
        std::vector<float> input(net_vector_floats, 0.0f);
        write_planes(planes, s, input);
        for (int i = 0; i < 361; i++) {
            // Read back as if it were an output, the input shows its first 361 values, which must
            // be the empty plane.
            ASSERT_EQ(read_under_symmetry(input, s, i), planes[empty_plane][i] ? 1.0f : 0.0f) << "symmetry " << s;
        }
        // write_planes must leave the padding behind the last plane at zero.
        EXPECT_TRUE(std::all_of(input.begin() + input_plane_count * 361, input.end(), [](float v) { return v == 0.0f; }));
    }
}

}  // namespace
