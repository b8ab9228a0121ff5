#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/zobrist.h"
#include "unit/board/game_helpers.h"

namespace {

std::vector<int> black_stones(const Game& game) {
    std::vector<int> stones;
    for (int v = 0; v < game.num_vertices; v++) {
        if (game.squares[v] == black) stones.push_back(v);
    }
    return stones;
}

std::vector<int> vertices(int size, std::vector<std::string> texts) {
    std::vector<int> result;
    for (const std::string& text : texts) result.push_back(vertex_at(size, text));
    std::sort(result.begin(), result.end());
    return result;
}

TEST(Game, NewGameDefaults) {
    Game game;
    game.init(19);
    EXPECT_FLOAT_EQ(game.komi, 7.5f);
    EXPECT_EQ(game.history.size(), 1u);
    EXPECT_EQ(game.clock.main_time, 180000);
    EXPECT_EQ(game.clock.byo_time, 0);
    EXPECT_EQ(game.clock.byo_stones, 25);
    EXPECT_EQ(game.clock.byo_periods, 0);
    EXPECT_EQ(game.clock.moves_expected, 72);
    EXPECT_EQ(game.clock.remaining[white], 180000);
}

TEST(Game, UndoForwardAndHistoryCut) {
    Game game;
    game.init(9);
    EXPECT_FALSE(game.undo());
    ASSERT_TRUE(game.play_text_move("b", "e5"));
    ASSERT_TRUE(game.play_text_move("w", "c3"));
    const uint64_t after_two = game.hash;
    EXPECT_FALSE(game.forward());

    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.move_number, 1);
    EXPECT_EQ(game.squares[vertex_at(9, "c3")], empty_point);
    EXPECT_EQ(game.to_move, white);
    EXPECT_EQ(game.ko_hash_history.size(), 2u);
    ASSERT_TRUE(game.forward());
    EXPECT_EQ(game.hash, after_two);
    EXPECT_EQ(game.move_number, 2);

    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.undo());
    EXPECT_FALSE(game.undo());
    EXPECT_EQ(game.history.size(), 3u);
    ASSERT_TRUE(game.play_text_move("b", "d4"));
    EXPECT_EQ(game.history.size(), 2u);
    EXPECT_FALSE(game.forward());
    EXPECT_EQ(game.squares[vertex_at(9, "e5")], empty_point);
}

TEST(Game, ClearBoardKeepsSizeKomiAndTimeSettings) {
    Game game;
    game.init(13);
    game.set_komi(0.5f);
    game.set_time_control(6000, 3000, 0, 5);
    game.clock.remaining[black] = 10;
    game.play_text_move("b", "d4");
    game.clear_board();
    EXPECT_EQ(game.size, 13);
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
    EXPECT_EQ(game.move_number, 0);
    EXPECT_EQ(game.history.size(), 1u);
    EXPECT_EQ(game.clock.byo_periods, 5);
    EXPECT_EQ(game.clock.remaining[black], 6000);
    EXPECT_EQ(game.stone_count[black], 0);
}

TEST(Game, TextMoves) {
    struct Case {
        const char* colour;
        const char* vertex;
        bool accepted;
    };
    const Case cases[] = {
        {"b", "d4", true},      {"black", "t19", true}, {"w", "a1", true},
        {"white", "j9", true},  {"b", "d4x", true},     {"b", "i5", false},
        {"b", "a0", false},     {"b", "pass", false},   {"b", "z1", false},
        {"b", "u1", false},     {"b", "a20", false},    {"b", "D4", false},
        {"b", "4d", false},     {"b", "d", false},      {"b", "", false},
        {"bl", "d4", false},    {"B", "d4", false},     {"", "d4", false},
        {"b", "d-1", false},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(19);
        EXPECT_EQ(game.play_text_move(c.colour, c.vertex), c.accepted)
            << c.colour << " " << c.vertex;
        EXPECT_EQ(game.move_number, c.accepted ? 1 : 0) << c.vertex;
    }

    Game game;
    game.init(19);
    ASSERT_TRUE(game.play_text_move("w", "t19"));
    EXPECT_EQ(game.squares[19 * 21 + 19], white);
    EXPECT_EQ(game.to_move, black);
    EXPECT_FALSE(game.play_text_move("b", "t19"));  // occupied
    EXPECT_EQ(game.move_number, 1);
    ASSERT_TRUE(game.play_text_move("b", "d4x"));
    EXPECT_EQ(game.squares[vertex_at(19, "d4")], black);
}

// Suicide, of one stone or several, and the immediate ko recapture are
// refused with the game unchanged; after a pass the ko point is free.
TEST(Game, TextMovesFollowTheRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> moves;  // all accepted
        const char* colour;
        const char* vertex;
        bool accepted;
    };
    // Black takes the ko at c4 (white b4 captured), as in a 9x9 game.
    const std::vector<std::pair<const char*, const char*>> ko = {
        {"b", "b5"}, {"w", "c5"}, {"b", "a4"}, {"w", "b4"}, {"b", "b3"},
        {"w", "c3"}, {"b", "j9"}, {"w", "d4"}, {"b", "c4"}};
    auto with = [](std::vector<std::pair<const char*, const char*>> moves,
                   std::vector<std::pair<const char*, const char*>> more) {
        moves.insert(moves.end(), more.begin(), more.end());
        return moves;
    };
    const Case cases[] = {
        {"one-stone suicide", {{"b", "a2"}, {"b", "b1"}}, "w", "a1", false},
        {"three-stone suicide",
         {{"w", "a1"}, {"w", "b1"}, {"b", "a3"}, {"b", "b2"}, {"b", "c1"}},
         "w",
         "a2",
         false},
        {"suicide that captures", {{"b", "a2"}, {"b", "b1"}, {"w", "a3"}, {"w", "b2"}, {"w", "c1"}},
         "w",
         "a1",
         true},
        {"ko recapture", ko, "w", "b4", false},
        {"ko fill by the taker", ko, "b", "b4", true},
        {"ko recapture after a pass", with(ko, {{"w", "pass"}, {"b", "pass"}}), "w", "b4", true},
        {"ko fill after a pass", with(ko, {{"w", "pass"}}), "b", "b4", true},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(9);
        for (const auto& [colour, vertex] : c.moves) {
            if (std::string(vertex) == "pass") {
                ASSERT_TRUE(game.play(colour[0] == 'b' ? black : white, pass_move)) << c.name;
            } else {
                ASSERT_TRUE(game.play_text_move(colour, vertex)) << c.name << " " << vertex;
            }
        }
        const uint64_t hash = game.hash;
        const int moves = game.move_number;
        EXPECT_EQ(game.play_text_move(c.colour, c.vertex), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(game.hash, hash) << c.name;
            EXPECT_EQ(game.move_number, moves) << c.name;
            EXPECT_EQ(game.history.size(), static_cast<std::size_t>(moves + 1)) << c.name;
        }
    }
}

TEST(Game, PassOfTheColourGiven) {
    Game game;
    game.init(9);
    ASSERT_TRUE(game.play(white, pass_move));
    EXPECT_EQ(game.to_move, black);
    EXPECT_EQ(game.passes, 1);
    ASSERT_TRUE(game.play(white, resign_move));
    EXPECT_EQ(game.to_move, black);
    EXPECT_EQ(game.last_move, resign_move);
}

// Every history entry shares the one ko-hash list of the game's line, so
// the history grows by one position per move, up to the move limit.
void expect_one_shared_list(const Game& game) {
    const std::vector<uint64_t>* list = game.ko_hash_history.shared_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(game.ko_hash_history.own_size(), 0u);
    EXPECT_EQ(list->size(), game.ko_hash_history.size());
    for (const GamePosition& entry : game.history) {
        EXPECT_EQ(entry.ko_hash_history.shared_list(), list);
        EXPECT_EQ(entry.ko_hash_history.own_size(), 0u);
    }
}

TEST(Game, MoveLimitBoundsTheHistory) {
    Game game;
    game.init(3);
    ASSERT_EQ(game.max_moves(), 90);
    int played = 0;
    while (game.play(played % 2, pass_move)) played++;
    EXPECT_EQ(played, 90);
    EXPECT_TRUE(game.move_limit_reached());
    EXPECT_EQ(game.history.size(), 91u);
    expect_one_shared_list(game);
    EXPECT_FALSE(game.play_text_move("b", "b2"));
    EXPECT_EQ(game.move_number, 90);
    EXPECT_EQ(game.stone_count[black], 0);

    // Undo and play again, over and over: still one list, one entry a move.
    for (int i = 0; i < 20; i++) {
        ASSERT_TRUE(game.undo());
        ASSERT_TRUE(game.undo());
        ASSERT_TRUE(game.play(black, pass_move));
    }
    EXPECT_EQ(game.history.size(), 71u);
    expect_one_shared_list(game);
}

TEST(Game, SuperkoSeesOnlyTheLineAfterAnUndo) {
    Game game;
    game.init(9);
    ASSERT_TRUE(game.play_text_move("b", "a1"));
    const uint64_t undone = game.ko_hash;
    ASSERT_TRUE(game.undo());
    ASSERT_TRUE(game.play_text_move("b", "b1"));
    expect_one_shared_list(game);
    EXPECT_FALSE(game.ko_hash_history.repeats_earlier(undone));
    EXPECT_TRUE(game.ko_hash_history.repeats_earlier(game.history[0].ko_hash));

    // A simulation's copy: its moves stay its own, the game's list is untouched.
    GamePosition copy = game;
    copy.play_move(white, vertex_at(9, "a1"));
    EXPECT_FALSE(copy.is_superko());
    copy.play_move(black, pass_move);
    EXPECT_TRUE(copy.is_superko());
    EXPECT_EQ(copy.ko_hash_history.size(), 4u);
    EXPECT_EQ(game.ko_hash_history.size(), 2u);
    EXPECT_EQ(game.ko_hash_history.shared_list()->size(), 2u);
}

TEST(Game, ResignIsARecordedPass) {
    Game game;
    game.init(9);
    game.play(black, resign_move);
    EXPECT_EQ(game.last_move, resign_move);
    EXPECT_EQ(game.passes, 1);
    EXPECT_EQ(game.to_move, white);
    EXPECT_EQ(game.history.back().last_move, resign_move);
    EXPECT_EQ(game.hash, Game(game).compute_hash() ^ zobrist_pass_keys[0] ^ zobrist_pass_keys[1]);
}

TEST(Game, ValidFixedHandicap) {
    struct Case {
        int size;
        int stones;
        bool valid;
    };
    const Case cases[] = {
        {19, 1, false}, {19, 2, true},  {19, 9, true},  {19, 10, false}, {18, 4, true},
        {18, 5, false}, {9, 9, true},   {8, 5, false},  {7, 4, true},    {7, 5, false},
        {6, 2, false},  {6, 4, false},  {2, 2, false},  {25, 9, true},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(c.size);
        EXPECT_EQ(game.valid_fixed_handicap(c.stones), c.valid) << c.size << " " << c.stones;
        EXPECT_EQ(game.set_fixed_handicap(c.stones), c.valid) << c.size << " " << c.stones;
        if (!c.valid) {
            EXPECT_EQ(game.stone_count[black], 0);
        }
    }
}

TEST(Game, FixedHandicapPlacements) {
    struct Case {
        int size;
        int stones;
        std::vector<std::string> points;
    };
    const Case cases[] = {
        {19, 2, {"q16", "d4"}},
        {19, 3, {"q16", "d4", "d16"}},
        {19, 5, {"q16", "d4", "d16", "q4", "k10"}},
        {19, 6, {"q16", "d4", "d16", "q4", "q10", "d10"}},
        {19, 8, {"q16", "d4", "d16", "q4", "q10", "d10", "k16", "k4"}},
        {19, 9, {"q16", "d4", "d16", "q4", "q10", "d10", "k16", "k4", "k10"}},
        {9, 4, {"g7", "c3", "c7", "g3"}},
        {9, 5, {"g7", "c3", "c7", "g3", "e5"}},
        {13, 4, {"k10", "d4", "d10", "k4"}},
        {7, 2, {"e5", "c3"}},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(c.size);
        ASSERT_TRUE(game.set_fixed_handicap(c.stones));
        EXPECT_EQ(black_stones(game), vertices(c.size, c.points)) << c.size << " " << c.stones;
        EXPECT_EQ(game.to_move, white);
        EXPECT_EQ(game.handicap, c.stones);
        EXPECT_EQ(game.move_number, 0);
        EXPECT_EQ(game.history.size(), 1u);
        EXPECT_FALSE(game.undo());
        EXPECT_EQ(game.hash, Game(game).compute_hash());
    }
}

// A handicap goes only on a game that has not begun; a refused placement
// changes nothing.
TEST(Game, HandicapNeedsAFreshGame) {
    struct Case {
        const char* name;
        void (*begin)(Game&);
    };
    const Case cases[] = {
        {"a stone", [](Game& g) { g.play_text_move("w", "c3"); }},
        {"a pass", [](Game& g) { g.play(black, pass_move); }},
        {"fixed handicap", [](Game& g) { g.set_fixed_handicap(9); }},
        {"free handicap", [](Game& g) { g.set_free_handicap({vertex_at(19, "c3"), vertex_at(19, "e5")}); }},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(19);
        c.begin(game);
        const uint64_t hash = game.hash;
        const std::size_t entries = game.history.size();
        const int handicap = game.handicap;
        EXPECT_FALSE(game.at_start()) << c.name;
        EXPECT_FALSE(game.set_fixed_handicap(2)) << c.name;
        EXPECT_FALSE(game.set_free_handicap({vertex_at(19, "q16"), vertex_at(19, "d4")})) << c.name;
        EXPECT_EQ(game.hash, hash) << c.name;
        EXPECT_EQ(game.history.size(), entries) << c.name;
        EXPECT_EQ(game.handicap, handicap) << c.name;
    }

    // Undone back to the empty board, the game may take a handicap again.
    Game game;
    game.init(19);
    game.play_text_move("b", "c3");
    ASSERT_TRUE(game.undo());
    EXPECT_TRUE(game.set_fixed_handicap(2));
    EXPECT_FALSE(game.forward());
}

TEST(Game, FreeHandicapPointLists) {
    std::vector<int> all_but_one, all;
    for (int y = 0; y < 9; y++) {
        for (int x = 0; x < 9; x++) all.push_back((y + 1) * 11 + x + 1);
    }
    all_but_one.assign(all.begin() + 1, all.end());
    const int a1 = vertex_at(9, "a1"), e5 = vertex_at(9, "e5");
    struct Case {
        const char* name;
        std::vector<int> points;
        bool accepted;
    };
    const Case cases[] = {
        {"two points", {e5, a1}, true},
        {"all points but one", all_but_one, true},
        {"no point", {}, false},
        {"one point", {a1}, false},
        {"a repeated point", {a1, a1}, false},
        {"a repeat among others", {a1, e5, a1}, false},
        {"every point", all, false},
        {"off the board", {a1, 0}, false},
    };
    for (const Case& c : cases) {
        Game game;
        game.init(9);
        EXPECT_EQ(game.set_free_handicap(c.points), c.accepted) << c.name;
        const int stones = c.accepted ? static_cast<int>(c.points.size()) : 0;
        EXPECT_EQ(game.stone_count[black], stones) << c.name;
        EXPECT_EQ(game.handicap, stones) << c.name;
        EXPECT_EQ(game.to_move, c.accepted ? white : black) << c.name;
    }
}

TEST(Game, HandicapCountSurvivesUndoAndRedo) {
    Game game;
    game.init(19);
    ASSERT_TRUE(game.set_fixed_handicap(3));
    ASSERT_TRUE(game.play_text_move("w", "c3"));
    ASSERT_TRUE(game.undo());
    EXPECT_EQ(game.handicap, 3);

    // Free placement: stones, history restart, then the count.
    Game free_game;
    free_game.init(19);
    free_game.play(black, vertex_at(19, "d4"));
    free_game.play(black, vertex_at(19, "q16"));
    free_game.restart_history();
    free_game.set_handicap(2);
    ASSERT_TRUE(free_game.play_text_move("w", "c3"));
    EXPECT_EQ(free_game.handicap, 2);
    ASSERT_TRUE(free_game.undo());
    EXPECT_EQ(free_game.handicap, 2);
    ASSERT_TRUE(free_game.forward());
    EXPECT_EQ(free_game.handicap, 2);
}

TEST(Game, KomiSurvivesUndo) {
    Game game;
    game.init(9);
    game.play_text_move("b", "e5");
    game.play_text_move("w", "c3");
    game.set_komi(0.5f);
    ASSERT_TRUE(game.undo());
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
    ASSERT_TRUE(game.forward());
    EXPECT_FLOAT_EQ(game.komi, 0.5f);
}

TEST(Game, GridHandicap) {
    Game small;
    small.init(13);
    EXPECT_EQ(small.place_grid_handicap(5), 0);

    Game game;
    game.init(19);
    EXPECT_EQ(game.place_grid_handicap(3), 3);
    EXPECT_EQ(black_stones(game), vertices(19, {"d4", "d7", "d10"}));

    Game full;
    full.init(19);
    EXPECT_EQ(full.place_grid_handicap(30), 25);
    EXPECT_EQ(full.stone_count[black], 25);
    EXPECT_EQ(full.squares[vertex_at(19, "q16")], black);

    // A stone inside a block keeps that block empty of handicap stones.
    Game blocked;
    blocked.init(19);
    blocked.play_text_move("w", "e5");
    EXPECT_EQ(blocked.place_grid_handicap(2), 2);
    EXPECT_EQ(black_stones(blocked), vertices(19, {"d7", "d10"}));

    Game large;
    large.init(25);
    EXPECT_EQ(large.place_grid_handicap(30), 25);
    EXPECT_EQ(large.squares[vertex_at(25, "u20")], black);
}

}  // namespace
