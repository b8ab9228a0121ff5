#include <gtest/gtest.h>

#include <string>

#include "board/game.h"
#include "playout/final_score.h"
#include "playout/final_status.h"
#include "playout/ownership.h"
#include "playout/seki.h"
#include "test_util.h"

namespace {

using Rows = std::initializer_list<const char*>;

// A 9x9 game set up from nine rows, top row first (X black, O white), and
// ended by two passes.
Game game_from(Rows rows, float komi) {
    Game game;
    game.init(9);
    game.set_komi(komi);
    int y = 8;
    for (const char* row : rows) {
        for (int x = 0; x < 9; x++) {
            if (row[x] == 'X') game.play(black, game.vertex_of(x, y));
            if (row[x] == 'O') game.play(white, game.vertex_of(x, y));
        }
        y--;
    }
    game.play(black, pass_move);
    game.play(white, pass_move);
    return game;
}

// Black d1-f2 (eye e1) and white a2-c2 b1 (eye a1) share c1, which neither
// can fill.
const Rows one_eyed_seki = {
    "..XO.....", "..XO.....", "..XO.....", "..XO.....", "..XO.....",
    "..XO.....", "XXXOOOO..", "OOOXXXO..", ".O.X.XO..",
};

}  // namespace

TEST(SekiFill, SharedLibertiesThatOnlyHandOverTheCapture) {
    struct Case {
        const char* shape;
        Rows rows;
        int colour;
        const char* vertex;
        bool breaks;
    };
    // The bottom left holds the shape; white walls it in.
    const Case cases[] = {
        {"one-eyed seki, black fills", one_eyed_seki, black, "c1", true},
        {"one-eyed seki, white fills", one_eyed_seki, white, "c1", true},
        {"straight five, white fills", {"......OX.", "......OX.", "......OX.", "......OX.", "......OX.",
                                        "OOOOOOOX.", "OOOOOOOX.", "XXXXXXOX.", ".OOO.XOX."},
         white, "a1", true},
        {"straight five, black fills", {"......OX.", "......OX.", "......OX.", "......OX.", "......OX.",
                                        "OOOOOOOX.", "OOOOOOOX.", "XXXXXXOX.", ".OOO.XOX."},
         black, "e1", true},
        // Three white stones given up leave black a bent three: a nakade.
        {"sacrifice that kills", {"......OX.", "......OX.", "......OX.", "......OX.", "......OX.",
                                  "OOOOOOOX.", "XXXOOOOX.", ".OXOOOOX.", "O.XOOOOX."},
         white, "a2", false},
        {"sacrifice that kills, black fills", {"......OX.", "......OX.", "......OX.", "......OX.",
                                               "......OX.", "OOOOOOOX.", "XXXOOOOX.", ".OXOOOOX.",
                                               "O.XOOOOX."},
         black, "a2", true},
        // A lone stone thrown in joins nothing.
        {"throw-in", {"......XO.", "......XO.", "......XO.", "......XO.", "......XO.", "XXXXXXXO.",
                      "XXXXXXXO.", "OOOX..XO.", "..OX..XO."},
         black, "a1", false},
    };
    for (const Case& c : cases) {
        const Game game = game_from(c.rows, 0.5f);
        const int v = vertex_at(game, c.vertex);
        ASSERT_EQ(game.squares[v], empty_point) << c.shape;
        EXPECT_EQ(fills_seki_liberty(game, c.colour, v), c.breaks) << c.shape;
    }
}

TEST(SekiFill, JudgementKeepsASeki) {
    OwnershipStats stats;
    const Game game = game_from(one_eyed_seki, -30.0f);
    const std::vector<bool> dead = dead_stones(game, stats);
    for (const char* stone : {"d1", "d2", "e2", "f1", "f2", "a2", "b1", "b2", "c2"}) {
        EXPECT_FALSE(dead[vertex_at(game, stone)]) << stone;
    }
    // Black 27 points (14 stones, a4-b9 and e1), white 53, c1 neither;
    // komi -30.
    EXPECT_FLOAT_EQ(final_score(game, stats), 4.0f);
    const std::string both =
        game.string_text(vertex_at(game, "b1")) + "\n" + game.string_text(vertex_at(game, "d1"));
    EXPECT_EQ(final_status_text(game, StoneStatus::seki, stats), both);
    EXPECT_EQ(final_status_text(game, StoneStatus::dead, stats), "");
}
