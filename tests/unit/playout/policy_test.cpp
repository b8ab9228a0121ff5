#include <gtest/gtest.h>

#include <algorithm>

#include "board/rng.h"
#include "playout/nakade.h"
#include "playout/playout_patterns.h"
#include "playout/playout_policy.h"
#include "test_util.h"

namespace {

template <typename List>
int count_of(const List& list, int v) {
    return static_cast<int>(std::count(list.begin(), list.end(), v));
}

// Vital point that add_nakade_point gives for an empty region on a 7x7
// board walled by black; 0 for none.
int vital_point(std::initializer_list<const char*> region, const char* start, int size = 7) {
    Position pos;
    pos.init(size, 7.5f);
    std::vector<int> inside;
    for (const char* text : region) inside.push_back(vertex_at(pos, text));
    for (int v : inside) {
        for (int d = 0; d < 4; d++) {
            int n = v + pos.dirs[d];
            if (pos.squares[n] == empty_point &&
                std::find(inside.begin(), inside.end(), n) == inside.end()) {
                pos.play_move(black, n);
            }
        }
    }
    FixedList<int32_t, 256> list;
    add_nakade_point(pos, black, vertex_at(pos, start), list);
    return list.empty() ? 0 : list[0];
}

}  // namespace

TEST(NakadePoint, ShapesGiveTheirVitalPoint) {
    Position pos;
    pos.init(7, 7.5f);
    struct Case {
        std::initializer_list<const char*> region;
        const char* start;
        const char* vital;  // nullptr: none
    };
    const Case cases[] = {
        {{"c3", "d3", "e3"}, "c3", "d3"},                          // straight three
        {{"c3", "d3", "e3", "d4"}, "c3", "d3"},                    // T-shaped four
        {{"d3", "c4", "d4", "e4", "d5"}, "d3", "d4"},              // cross five
        {{"c3", "d3", "c4", "d4", "e4"}, "c3", "d4"},              // square plus one
        {{"c3", "d3", "c4", "d4"}, "c3", nullptr},                 // square four
        {{"b3", "c3", "d3", "e3", "f3", "c4", "d4"}, "b3", nullptr},  // seven points
    };
    for (const Case& c : cases) {
        const int expected = c.vital ? vertex_at(pos, c.vital) : 0;
        EXPECT_EQ(vital_point(c.region, c.start), expected) << c.start;
    }
}

TEST(NakadePoint, SpaceTouchingTheOtherColourGivesNothing) {
    Position pos = position_with(7, 7.5f, {"b3", "f3", "c2", "d2", "e2", "c4", "e4"}, {"d4"});
    FixedList<int32_t, 256> list;
    add_nakade_point(pos, black, vertex_at(pos, "c3"), list);
    EXPECT_TRUE(list.empty());
}

TEST(PlayoutPolicy, EmptyBoardHasNoTacticsAndFivePicks) {
    Position pos;
    pos.init(19, 7.5f);
    pos.pending_captures.push_back(pos.vertex_of(3, 3));
    play_playout_move(pos, black);
    EXPECT_TRUE(pos.playout_candidates.empty());
    EXPECT_EQ(pos.pending_captures.size(), 1u);  // kept for a later move
    // 361 / 64 = 5 random picks (none is a self-atari here) and the pass.
    ASSERT_EQ(pos.playout_weights.size(), 6u);
    EXPECT_EQ(pos.playout_weights[5].vertex, pass_move);
    EXPECT_EQ(pos.to_move, white);
    EXPECT_EQ(pos.move_number, 1);
}

TEST(PlayoutPolicy, SmallBoardHasOnePick) {
    Position pos;
    pos.init(8, 7.5f);  // 64 empty points
    play_playout_move(pos, black);
    EXPECT_EQ(pos.playout_weights.size(), 2u);
    pos.init(7, 7.5f);  // 49 empty points still give one pick
    play_playout_move(pos, black);
    EXPECT_EQ(pos.playout_weights.size(), 2u);
}

TEST(PlayoutPolicy, PassShareFollowsThePassWeight) {
    global_rng().seed(42);
    PlayoutFactors factors;
    factors.pass_weight = 1.0f;
    const int trials = 4000;
    int passes = 0;
    double expected = 0.0;
    for (int i = 0; i < trials; i++) {
        Position pos;
        pos.init(5, 0.5f);
        int v = play_playout_move(pos, black, factors);
        ASSERT_EQ(pos.playout_weights.size(), 2u);
        expected += 1.0 / pos.playout_weights[1].cumulative;
        passes += v == pass_move;
    }
    EXPECT_NEAR(passes / static_cast<double>(trials), expected / trials, 0.03);
}

TEST(PlayoutPolicy, KoPointIsNeverACandidate) {
    Position ko = position_with(9, 7.5f, {"d3", "d5", "e4"}, {"b4", "c3", "c5"});
    ko.play_move(white, vertex_at(ko, "d4"));
    ko.play_move(black, vertex_at(ko, "c4"));  // takes d4: ko at d4
    ASSERT_EQ(ko.ko_vertex, vertex_at(ko, "d4"));
    for (int i = 0; i < 50; i++) {
        Position copy = ko;
        play_playout_move(copy, white);
        EXPECT_EQ(count_of(copy.playout_candidates, vertex_at(ko, "d4")), 0);
        EXPECT_NE(copy.last_move, vertex_at(ko, "d4"));
    }
}

// After black takes the ko and white passes, black may fill it; after a
// second pass white may take back.
TEST(PlayoutPolicy, KoPointIsPlayedAfterAPass) {
    Position ko = position_with(9, 7.5f, {"d3", "d5", "e4"}, {"b4", "c3", "c5"});
    ko.play_move(white, vertex_at(ko, "d4"));
    ko.play_move(black, vertex_at(ko, "c4"));
    const int d4 = vertex_at(ko, "d4");
    ASSERT_EQ(ko.ko_vertex, d4);
    global_rng().seed(11);
    for (int passes : {1, 2}) {
        Position after = ko;
        for (int p = 0; p < passes; p++) after.play_unhashed(pass_move);
        int chosen = 0;
        for (int i = 0; i < 2000; i++) {
            Position copy = after;
            chosen += play_playout_move(copy, copy.to_move) == d4;
        }
        EXPECT_GT(chosen, 0) << passes << " passes";
    }
}

TEST(PlayoutPolicy, SaveCaptureAndContactEachAddAnEntry) {
    // White c4 puts black c3 in atari and is itself in atari; d3 saves c3,
    // captures c4 and d4, and touches the last move.
    Position pos = position_with(9, 7.5f, {"c3", "e4", "b4", "c5", "d5"}, {"b3", "c2", "d4"});
    pos.to_move = white;
    pos.play_move(white, vertex_at(pos, "c4"));
    ASSERT_EQ(pos.libs_at(vertex_at(pos, "c3")), 1);
    ASSERT_EQ(pos.libs_at(vertex_at(pos, "c4")), 1);
    play_playout_move(pos, black);
    EXPECT_EQ(count_of(pos.playout_candidates, vertex_at(pos, "d3")), 3);
}

TEST(PlayoutPolicy, UnsavableStringWaitsInPendingCaptures) {
    // Black b1 in atari; its liberty a1 is a self-atari that captures
    // nothing, so it waits for white's next turn.
    Position pos = position_with(9, 7.5f, {"b1"}, {"c1", "a2"});
    pos.to_move = white;
    pos.play_move(white, vertex_at(pos, "b2"));
    ASSERT_EQ(pos.libs_at(vertex_at(pos, "b1")), 1);
    play_playout_move(pos, black);
    EXPECT_EQ(count_of(pos.pending_captures, vertex_at(pos, "a1")), 1);
}

TEST(PlayoutPolicy, PendingCaptureAndContactPointGiveTwoEntries) {
    // Black's stone d4 in atari cannot be saved: the liberty waits in the
    // pending captures and comes back as a capture for white.
    Position pos = position_with(9, 7.5f, {"d4"}, {"c4", "e4", "d3"});
    pos.to_move = black;
    pos.pending_captures.clear();
    pos.pending_captures.push_back(vertex_at(pos, "d5"));
    pos.last_move = vertex_at(pos, "d4");
    pos.to_move = white;
    global_rng().seed(7);
    Position copy = pos;
    play_playout_move(copy, white);
    // d5 is both the pending capture and a contact point of d4.
    EXPECT_EQ(count_of(copy.playout_candidates, vertex_at(pos, "d5")), 2);
    EXPECT_TRUE(copy.pending_captures.empty());
}

TEST(PlayoutPolicy, PassesStopAtFourAndEndTheKo) {
    Position pos;
    pos.init(2, 0.5f);
    pos.play_move(black, vertex_at(pos, "a1"));
    pos.play_move(black, vertex_at(pos, "b2"));
    pos.play_move(black, vertex_at(pos, "a2"));  // b1 is black's eye
    pos.ko_vertex = 7;
    for (int i = 0; i < 6; i++) {
        pos.to_move = black;
        EXPECT_EQ(play_playout_move(pos, black), pass_move);
    }
    EXPECT_EQ(pos.passes, 4);
    EXPECT_EQ(pos.ko_vertex, -1);
}
