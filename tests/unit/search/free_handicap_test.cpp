/*
 * Checks the placing of free handicap stones: the number and position of the stones, the state the
 * game is left in, and the refusal of invalid requests. Each call goes through place, which builds
 * its own search memory and captures stderr. The "MC winrate=" text in that output serves as the
 * sign that a search chose stones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/free_handicap.h"
#include "search/prior_sources.h"
#include "search/search_memory.h"
#include "unit/search/search_fixture.h"

namespace {

struct Placed {
    bool accepted;
    std::string output;
};

Placed place(Game& game, int n, const SearchSettings& settings) {
    SearchMemory memory;
    PriorSources sources(memory);
    testing::internal::CaptureStderr();
    bool accepted = place_free_handicap(game, settings, memory, sources.for_search(settings, game.size), n);
    return {accepted, testing::internal::GetCapturedStderr()};
}

// Handicap stones are not moves: the move number stays 0 and the history keeps its single entry,
// while White moves next as soon as stones are down.
void expect_handicap_start(const Game& game, int stones) {
    EXPECT_EQ(game.stone_count[black], stones);
    EXPECT_EQ(game.stone_count[white], 0);
    EXPECT_EQ(game.handicap, stones);
    EXPECT_EQ(game.move_number, 0);
    EXPECT_EQ(game.history.size(), 1u);
    EXPECT_EQ(game.passes, 0);
    EXPECT_EQ(game.to_move, stones > 0 ? white : black);
}

TEST(FreeHandicap, StarPointsGridAndSearches) {
    SearchSettings settings = test_settings(1, 20);
    struct Case {
        int size;
        int asked;
        int stones;
        bool searched;
    };
    // On 19x19, 4 and 12 stones need no search, but 12 on 13x13 do. Requests that are too large
    // yet still below the number of points are cut to half the points, rounded down: 30 on 7x7
    // becomes 49 / 2 = 24, and 3 on 2x2 becomes 2.
    for (Case c : {Case{19, 4, 4, false}, Case{19, 12, 12, false}, Case{13, 12, 12, true},
                   Case{7, 30, 24, true}, Case{2, 3, 2, true}}) {
        Game game = new_game(c.size);
        Placed result = place(game, c.asked, settings);
        EXPECT_TRUE(result.accepted);
        expect_handicap_start(game, c.stones);
        EXPECT_EQ(result.output.find("MC winrate=") != std::string::npos, c.searched)
            << c.size << "x" << c.size << " with " << c.asked;
    }
}

TEST(FreeHandicap, StoneTexts) {
    SearchSettings settings = test_settings(1, 20);
    Game four = new_game(19);
    place(four, 4, settings);
    EXPECT_EQ(four.stones_text(), "d4 d16 q4 q16");
    Game two = new_game(19);
    place(two, 2, settings);
    // Two stones take opposite corners.
    EXPECT_EQ(two.stones_text(), "d4 q16");
    Game twelve = new_game(19);
    place(twelve, 12, settings);
    for (const char* grid : {"d7", "d13", "g4"}) {
        EXPECT_EQ(twelve.squares[vertex_at(19, grid)], black) << grid;
    }
}

// Fewer than two stones, as many as the board's points, or a game that has
// begun: refused, and nothing changes.
TEST(FreeHandicap, InvalidCountsAndBegunGamesAreRefused) {
    struct Case {
        int size;
        int asked;
        const char* stones;  // placed before
    };
    // 81 is every point of the 9x9 board. Two stones on 3x3 would be a valid request, so those
    // rows fail only because a stone of either colour is already there.
    for (Case c : {Case{19, -3, ""}, Case{19, 0, ""}, Case{19, 1, ""}, Case{9, 81, ""},
                   Case{3, 2, "b"}, Case{3, 2, "w"}}) {
        Game game = new_game(c.size);
        if (*c.stones) game.play(*c.stones == 'b' ? black : white, vertex_at(c.size, "b2"));
        // Taken before the call, so that a refusal which had placed a stone or added a history
        // entry would show. Empty output also means no search was started.
        const uint64_t hash = game.hash;
        const std::size_t entries = game.history.size();
        Placed result = place(game, c.asked, default_settings());
        EXPECT_FALSE(result.accepted) << c.size << "x" << c.size << " with " << c.asked;
        EXPECT_EQ(game.hash, hash);
        EXPECT_EQ(game.history.size(), entries);
        EXPECT_EQ(game.handicap, 0);
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace
