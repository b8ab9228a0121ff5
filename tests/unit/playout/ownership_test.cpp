#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "playout/final_score.h"
#include "playout/ownership.h"
#include "playout/playout.h"
#include "playout/territory_maps.h"
#include "test_util.h"

class OwnershipTest : public testing::Test {
protected:
    OwnershipStats stats;
};

TEST_F(OwnershipTest, NoPlayoutsGiveNanFractionAndZeroCriticality) {
    EXPECT_TRUE(std::isnan(stats.owner_fraction(black, 100)));
    EXPECT_TRUE(std::isnan(stats.owner_fraction(white, 100)));
    EXPECT_EQ(stats.criticality(100), 0.0f);
    Position pos = position_with(9, 7.5f, {"c3"}, {"g7"});
    Board copy = copy_without_dead(pos, stats);
    EXPECT_EQ(copy.squares[vertex_at(pos, "c3")], black);
    EXPECT_EQ(territory_map(pos, stats), pos.bouzy_map(21));
    EXPECT_EQ(moyo_map(pos, stats), pos.bouzy_map(10));
}

TEST_F(OwnershipTest, AddPlayoutCountsOwnersAndWins) {
    std::bitset<max_vertices> owned;
    owned.set(50);
    stats.add_playout(owned, false);
    EXPECT_EQ(stats.black_owned(50), 1);
    EXPECT_EQ(stats.owner_won(50), 0);
    EXPECT_EQ(stats.owner_won(51), 1);  // not black's, and black lost
    stats.add_playout(owned, true);
    EXPECT_EQ(stats.owner_won(50), 1);
    EXPECT_EQ(stats.owner_won(51), 1);
    EXPECT_EQ(stats.playouts(), 2);
    EXPECT_EQ(stats.black_wins(), 1);
    EXPECT_FLOAT_EQ(stats.owner_fraction(black, 50), 1.0f);
    EXPECT_FLOAT_EQ(stats.owner_fraction(white, 50), 0.0f);
}

// Threads on different CPUs write different shards; the totals lose none.
TEST_F(OwnershipTest, ConcurrentPlayoutsAllCount) {
    constexpr int threads = 8;
    constexpr int each = 4000;
    std::bitset<max_vertices> owned;
    owned.set(50);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; t++) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < each; i++) stats.add_playout(owned, t % 2 == 0);
        });
    }
    for (std::thread& w : writers) w.join();
    EXPECT_EQ(stats.playouts(), threads * each);
    EXPECT_EQ(stats.black_wins(), threads / 2 * each);
    EXPECT_EQ(stats.black_owned(50), threads * each);
    EXPECT_EQ(stats.owner_won(50), threads / 2 * each);
    EXPECT_EQ(stats.owner_won(51), threads / 2 * each);
    stats.clear();
    EXPECT_EQ(stats.playouts(), 0);
    EXPECT_EQ(stats.black_owned(50), 0);
}

TEST_F(OwnershipTest, OnePlayoutMakesNothingCritical) {
    std::bitset<max_vertices> owned;
    owned.set(50);
    stats.add_playout(owned, true);
    EXPECT_EQ(stats.criticality(50), 0.0f);
    EXPECT_EQ(stats.criticality(51), 0.0f);
}

TEST_F(OwnershipTest, CriticalityFollowsTheWinner) {
    // Black owns 50 exactly in the playouts black wins: fully critical
    // with half the games won: 1 - (0.5 * 0.5 + 0.5 * 0.5) = 0.5.
    std::bitset<max_vertices> owned;
    owned.set(50);
    stats.add_playout(owned, true);
    stats.add_playout(std::bitset<max_vertices>(), false);
    EXPECT_FLOAT_EQ(stats.criticality(50), 0.5f);
}

TEST_F(OwnershipTest, DeadStoneThresholdsAreSinglePrecision) {
    Position pos = position_with(9, 7.5f, {"c3", "d4"}, {"g7", "f6"});
    struct Stone {
        const char* text;
        int owned;  // playouts of 10 in which black owns it
        int colour_left;
    };
    const Stone stones[] = {{"c3", 2, black}, {"d4", 1, empty_point},
                            {"g7", 9, empty_point}, {"f6", 8, white}};
    for (int i = 0; i < 10; i++) {
        std::bitset<max_vertices> owned;
        for (const Stone& s : stones) {
            if (i < s.owned) owned.set(vertex_at(pos, s.text));
        }
        stats.add_playout(owned, i % 2 == 0);
    }
    const Board copy = copy_without_dead(pos, stats);
    for (const Stone& s : stones) {
        EXPECT_EQ(copy.squares[vertex_at(pos, s.text)], s.colour_left) << s.text;
    }
    // Only colours change on the copy.
    const int d4 = vertex_at(pos, "d4");
    EXPECT_EQ(copy.string_id[d4], pos.string_id[d4]);
    EXPECT_EQ(copy.empty_count, pos.empty_count);
}

TEST_F(OwnershipTest, MapsLeaveDeadStonesOut) {
    Position pos = position_with(9, 7.5f, {"c3"}, {"d4"});
    std::bitset<max_vertices> all;
    all.set();
    record_playouts(stats, all, 10, 10);
    const Position alive_only = position_with(9, 7.5f, {"c3"}, {});
    const std::vector<int32_t> map = territory_map(pos, stats);
    ASSERT_EQ(static_cast<int>(map.size()), pos.num_vertices);
    EXPECT_EQ(map, alive_only.bouzy_map(21));
    EXPECT_EQ(moyo_map(pos, stats), alive_only.bouzy_map(10));
    for (int v = 0; v < pos.num_vertices; v++) {
        if (pos.squares[v] == off_board) {
            EXPECT_EQ(map[v], 0);
        }
    }
}

TEST_F(OwnershipTest, PlayoutsFeedTheStatistics) {
    Position pos;
    pos.init(9, 7.5f);
    mc_win_rate(pos, 64, stats);
    EXPECT_EQ(stats.playouts(), 64);
    dead_stones(pos, stats);
    EXPECT_EQ(stats.playouts(), 320);
    EXPECT_LE(stats.black_wins(), 320);
}
