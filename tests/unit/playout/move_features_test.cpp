#include <gtest/gtest.h>

#include <vector>

#include "playout/move_features.h"
#include "playout/ownership.h"
#include "test_util.h"

namespace {

std::vector<int32_t> zero_map() { return std::vector<int32_t>(max_vertices, 0); }

std::vector<int> bits_of(const MoveFeatures& f) {
    std::vector<int> bits;
    for (int i = 0; i < move_feature_count; i++) {
        if (f.has(i)) bits.push_back(i);
    }
    return bits;
}

}  // namespace

class MoveFeaturesTest : public testing::Test {
protected:
    MoveFeatures features_of(const Position& pos, int vertex) const {
        MoveFeatures f;
        f.extract(pos, stats, zero_map(), zero_map(), vertex);
        return f;
    }

    // Statistics in which black owns v in `owned` of `total` playouts.
    void own_point(int v, int owned, int total) {
        stats.clear();
        for (int i = 0; i < total; i++) {
            std::bitset<max_vertices> set;
            if (i < owned) set.set(v);
            stats.add_playout(set, i % 2 == 0);
        }
    }

    OwnershipStats stats;
};

TEST_F(MoveFeaturesTest, PassRecordsDependOnThePasses) {
    Position pos;
    pos.init(19, 7.5f);
    const std::vector<std::vector<int>> expected = {{10, 65}, {10, 66}, {10}, {10}};
    for (const auto& bits : expected) {
        MoveFeatures f = features_of(pos, pass_move);
        EXPECT_EQ(f.pattern, 0xFFFFFF);
        EXPECT_EQ(bits_of(f), bits) << pos.passes;
        pos.play_pass();
    }
}

TEST_F(MoveFeaturesTest, EmptyBoardCentreWithoutStatistics) {
    Position pos;
    pos.init(19, 7.5f);
    MoveFeatures f = features_of(pos, pos.vertex_of(9, 9));
    EXPECT_EQ(f.pattern, 0xAAAAAA);
    // No playouts: own is NaN, so no ownership bucket; crit 0 gives bit 10.
    // ko_vertex is 0 after init, which is not -1, but e = 0 here.
    EXPECT_EQ(bits_of(f), (std::vector<int>{10, 72}));
}

TEST_F(MoveFeaturesTest, OwnershipBucketsTieOnFloatBounds) {
    Position pos;
    pos.init(19, 7.5f);
    const int v = pos.vertex_of(9, 9);
    struct Case {
        int owned, total;
        std::vector<int> bits;
    };
    const Case cases[] = {{7, 10, {6, 7}}, {9, 10, {8, 9}}, {1, 2, {5}},
                          {3, 5, {6}},     {1, 1, {9}},     {0, 4, {0}}};
    for (const Case& c : cases) {
        own_point(v, c.owned, c.total);
        MoveFeatures f = features_of(pos, v);
        std::vector<int> got;
        for (int i = 0; i < 10; i++) {
            if (f.has(i)) got.push_back(i);
        }
        EXPECT_EQ(got, c.bits) << c.owned << "/" << c.total;
    }
}

TEST_F(MoveFeaturesTest, PatternCodesOfSimpleNeighbourhoods) {
    Position pos = position_with(19, 7.5f, {"k10"}, {"c10"});
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "k11"), false), 0xA2AAAA);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "k11"), true), 0xA6AAAA);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "c11"), true), 0xA2AAAA);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "k1"), false), 0xAAAAFF);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "k2"), false), 0xAAAAAB);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "a1"), false), 0xABAFFF);
    EXPECT_EQ(canonical_pattern_code(pos, vertex_at(pos, "t19"), false), 0xABAFFF);
    // Rotated and mirrored neighbourhoods agree.
    Position shape = position_with(19, 7.5f, {"e5", "f6"}, {"d6"});
    Position turned = position_with(19, 7.5f, {"p15", "o14"}, {"q14"});
    EXPECT_EQ(canonical_pattern_code(shape, vertex_at(shape, "e6"), false),
              canonical_pattern_code(turned, vertex_at(turned, "p14"), false));
}

TEST_F(MoveFeaturesTest, EdgeDistanceAndMoveDistances) {
    Position pos;
    pos.init(19, 7.5f);
    pos.play_move(black, vertex_at(pos, "d4"));
    pos.play_move(white, vertex_at(pos, "q16"));
    // Last move q16, previous d4.
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "q15")).has(75));   // next to it
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "r15")).has(76));   // diagonal
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "o15")).has(78));   // knight's move
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "d5")).has(91));    // next to d4
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "d5")).has(90));    // far from q16
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "a10")).has(67));
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "b10")).has(68));
    EXPECT_EQ(edge_distance(19, 9, 9), 9);
}

TEST_F(MoveFeaturesTest, SavingAStringInAtari) {
    // Black c3 d3 in atari at e3; e3 gives it liberties back.
    Position pos = position_with(9, 7.5f, {"c3", "d3"}, {"b3", "c2", "d2", "c4", "d4"});
    pos.to_move = black;
    MoveFeatures f = features_of(pos, vertex_at(pos, "e3"));
    EXPECT_TRUE(f.has(18));
    EXPECT_TRUE(f.has(24));  // three empty neighbours
    EXPECT_EQ(pos.saved_atari_size(black, vertex_at(pos, "e3")), 2);
    // With e2 and e4 white as well the escape is a self-atari: nothing saved.
    Position closed = position_with(9, 7.5f, {"c3", "d3"},
                                    {"b3", "c2", "d2", "c4", "d4", "e2", "e4", "f3"});
    closed.to_move = black;
    MoveFeatures g = features_of(closed, vertex_at(closed, "e3"));
    for (int bit = 17; bit <= 27; bit++) EXPECT_FALSE(g.has(bit)) << bit;
    EXPECT_FALSE(g.has(107));
    EXPECT_TRUE(g.has(48));
}

TEST_F(MoveFeaturesTest, CaptureAndCommonStrings) {
    // White d4 in atari; black to move after white played it.
    Position pos = position_with(9, 7.5f, {"c4", "d3", "e4"}, {});
    pos.play_move(white, vertex_at(pos, "d4"));
    ASSERT_EQ(pos.to_move, black);
    MoveFeatures f = features_of(pos, vertex_at(pos, "d5"));
    EXPECT_TRUE(f.has(41));
    // d5 touches only d4 itself, which is no neighbour string of d4.
    EXPECT_FALSE(f.has(108));
    EXPECT_FALSE(f.has(109));
    EXPECT_TRUE(features_of(pos, vertex_at(pos, "b4")).has(108));  // c4 alone
    MoveFeatures g = features_of(pos, vertex_at(pos, "c3"));  // touches c4, d3
    EXPECT_FALSE(g.has(108));
    EXPECT_TRUE(g.has(109));
}

TEST_F(MoveFeaturesTest, ColourExchangeGivesTheSameRecordForTheOtherSide) {
    Position b = position_with(9, 7.5f, {"c3", "d4"}, {"e5"});
    b.to_move = black;
    Position w = position_with(9, 7.5f, {"e5"}, {"c3", "d4"});
    w.to_move = white;
    w.last_move = b.last_move;
    w.prev_move = b.prev_move;
    w.ko_vertex = b.ko_vertex;
    for (const char* text : {"d3", "e4", "f6", "a1"}) {
        MoveFeatures fb = features_of(b, vertex_at(b, text));
        MoveFeatures fw = features_of(w, vertex_at(w, text));
        EXPECT_EQ(fb.pattern, fw.pattern) << text;
        EXPECT_EQ(fb.features, fw.features) << text;
    }
}
