#include <gtest/gtest.h>

#include "tests/unit/network/net_fixture.h"

namespace {

InputPlanes planes_of(const Position& pos) {
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    return planes;
}

int index_of(const Position& pos, const std::string& text) {
    std::pair<int, int> xy = pos.vertex_to_xy(at(pos, text));
    return xy.second * 19 + xy.first;
}

TEST(InputPlanes, EmptyBoardBlackToMove) {
    Position pos = position_with({}, {}, black);
    const InputPlane* ladder = nullptr;
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes, &ladder);
    ASSERT_EQ(planes.size(), 24u);
    EXPECT_EQ(ladder, &planes[19]);
    std::vector<size_t> counts;
    for (const InputPlane& p : planes) counts.push_back(p.count());
    std::vector<size_t> expected(24, 0);
    expected[0] = 361;
    expected[12] = expected[16] = 4;
    expected[13] = expected[17] = 68;
    expected[14] = expected[18] = 289;
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(planes[12][0] && planes[12][18] && planes[12][342] && planes[12][360]);

    std::vector<float> input(net_vector_floats, 0.0f);
    write_planes(planes, 0, input);
    EXPECT_EQ(input, reference::empty_board_input());
}

TEST(InputPlanes, StonesAndLibertiesFromTheSideToMove) {
    // Black: a lone d4 (4 libs), a1 corner (2 libs); white: q16 with r16 (6
    // libs), and c4 next to d4.
    Position pos = position_with({"d4", "a1"}, {"q16", "r16", "c4"}, black);
    InputPlanes planes = planes_of(pos);
    EXPECT_TRUE(planes[1][index_of(pos, "d4")]);
    EXPECT_TRUE(planes[5][index_of(pos, "d4")]);  // 3 liberties: c4 is white
    EXPECT_TRUE(planes[4][index_of(pos, "a1")]);
    EXPECT_TRUE(planes[2][index_of(pos, "q16")]);
    EXPECT_TRUE(planes[10][index_of(pos, "r16")]);
    EXPECT_TRUE(planes[9][index_of(pos, "c4")]);  // c3, c5, b4
    EXPECT_FALSE(planes[0][index_of(pos, "d4")]);
    EXPECT_EQ(planes[1].count(), 2u);
    EXPECT_EQ(planes[2].count(), 3u);
    // White stones copied for komi 7.5 and no handicap.
    EXPECT_EQ(planes[23].count(), 3u);
    EXPECT_TRUE(planes[23][index_of(pos, "c4")]);
}

TEST(InputPlanes, OtherSideToMoveExchangesOwnAndOpponentPlanes) {
    Position pos = position_with({"d4", "d5", "e4", "a1", "b2"}, {"c4", "c5", "q16", "a2"}, black);
    pos.ko_vertex = at(pos, "k10");
    pos.last_move = at(pos, "q16");
    pos.prev_move = at(pos, "b2");
    InputPlanes as_black = planes_of(pos);
    pos.to_move = white;
    InputPlanes as_white = planes_of(pos);
    auto swapped = [](int p) {
        if (p >= 1 && p <= 2) return 3 - p;
        if (p >= 3 && p <= 10) return p <= 6 ? p + 4 : p - 4;
        if (p >= 11 && p <= 18) return p <= 14 ? p + 4 : p - 4;
        return p;
    };
    for (int p = 0; p < 24; p++) {
        if (p == 19) continue;
        EXPECT_EQ(as_black[p], as_white[swapped(p)]) << "plane " << p;
    }
    EXPECT_TRUE(as_black[20][index_of(pos, "k10")]);
    EXPECT_TRUE(as_black[21][index_of(pos, "q16")]);
    EXPECT_TRUE(as_black[22][index_of(pos, "b2")]);
    EXPECT_EQ(as_black[20].count() + as_black[21].count() + as_black[22].count(), 3u);
}

TEST(InputPlanes, PassClearsBothMovePlanesAndTheKoPlane) {
    Position pos;
    pos.init(19, 7.5f);
    for (const char* text : {"d3", "d5", "e4"}) pos.play_move(black, at(pos, text));
    for (const char* text : {"c3", "c5", "b4", "d4"}) pos.play_move(white, at(pos, text));
    pos.play_move(black, at(pos, "c4"));  // takes d4: ko
    InputPlanes before = planes_of(pos);
    EXPECT_TRUE(before[20][index_of(pos, "d4")]);
    EXPECT_TRUE(before[21][index_of(pos, "c4")]);
    EXPECT_TRUE(before[22][index_of(pos, "d4")]);
    pos.play_pass();
    InputPlanes after = planes_of(pos);
    EXPECT_EQ(after[20].count(), 0u);
    EXPECT_EQ(after[21].count(), 0u);
    EXPECT_EQ(after[22].count(), 0u);
}

TEST(InputPlanes, KomiAndHandicapGateTheWhiteStonePlane) {
    struct Case {
        float komi;
        int handicap;
        bool copied;
    };
    for (Case c : {Case{7.5f, 0, true}, Case{-7.5f, 0, true}, Case{0.5f, 0, false}, Case{-0.5f, 0, false},
                   Case{0.0f, 0, false}, Case{7.5f, 2, false}, Case{0.5f, 3, false}}) {
        Position pos = position_with({"d4"}, {"q16", "c3"}, black);
        pos.komi = c.komi;
        pos.handicap = c.handicap;
        EXPECT_EQ(planes_of(pos)[23].count(), c.copied ? 2u : 0u) << "komi " << c.komi << " handicap " << c.handicap;
    }
}

TEST(InputPlanes, SuicidePointSetsNoLibertyPlaneForThatSide) {
    // a1 between white a2 and b1: suicide for black; white there would make
    // one string with a3, b2 and c1.
    Position pos = position_with({}, {"a2", "b1"}, black);
    InputPlanes planes = planes_of(pos);
    int a1 = index_of(pos, "a1");
    EXPECT_TRUE(planes[0][a1]);
    for (int p = 11; p <= 14; p++) EXPECT_FALSE(planes[p][a1]) << "plane " << p;
    EXPECT_TRUE(planes[17][a1]);
}

TEST(InputPlanes, LadderPlaneOnlyWhereTheEscapeHasTwoEmptyNeighbours) {
    // Black d4 in atari with its liberty e4; e4 has two empty neighbours and
    // the ladder runs to the edge unbroken.
    Position ladder = position_with({"d4"}, {"c4", "d3", "e5", "d5"}, black);
    EXPECT_TRUE(planes_of(ladder)[19][index_of(ladder, "e4")]);
    EXPECT_EQ(planes_of(ladder)[19].count(), 1u);

    // The liberty d5 has three empty neighbours: the gate keeps plane 19
    // clear without reading.
    Position open = position_with({"d4"}, {"c4", "d3", "e4"}, black);
    EXPECT_EQ(planes_of(open)[19].count(), 0u);

    // A black stone on the ladder's path breaks it.
    Position broken = position_with({"d4", "g3"}, {"c4", "d3", "e5", "d5"}, black);
    EXPECT_FALSE(planes_of(broken)[19][index_of(broken, "e4")]);
}

TEST(Symmetries, TableAndInverses) {
    // Board point shown at grid point (y, x) = (2, 5) under each symmetry.
    const std::pair<int, int> shown[8] = {{2, 5}, {16, 5}, {2, 13}, {16, 13}, {5, 2}, {13, 2}, {5, 16}, {13, 16}};
    for (int s = 0; s < 8; s++) {
        EXPECT_EQ(symmetric_index(s, 2, 5), shown[s].first * 19 + shown[s].second) << "symmetry " << s;
        for (int i = 0; i < 361; i++) {
            int there = symmetric_index(s, i / 19, i % 19);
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
            ASSERT_EQ(read_under_symmetry(input, s, i), planes[0][i] ? 1.0f : 0.0f) << "symmetry " << s;
        }
        EXPECT_TRUE(std::all_of(input.begin() + 24 * 361, input.end(), [](float v) { return v == 0.0f; }));
    }
}

}  // namespace
