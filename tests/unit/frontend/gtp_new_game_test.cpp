#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "search/transposition_table.h"
#include "search/tree_node.h"

namespace {

// The transposition table's hash leaves komi and board size out: what a
// search learnt must not reach a search under another komi, size or game.
TEST(GtpNewGame, ClearsTheTranspositionTable) {
    const std::string sgf = std::string(std::getenv("VEXLO_TEST_DATA")) + "/sgf/tygem-sample.sgf";
    const std::string lines[] = {"clear_board", "boardsize 19", "boardsize 9", "komi 0.5",
                                 "loadsgf " + sgf + " 20"};
    TranspositionTable& table = transposition_table();
    for (const std::string& line : lines) {
        Engine engine;
        Game& game = engine.game;
        game.init(19);
        game.play(black, game.vertex_of(3, 3));
        const uint64_t hash = game.hash;
        TreeNode searched(pass_move, 0.0f, 1);
        searched.visits = 500;
        table.store(hash, searched);

        testing::internal::CaptureStdout();
        dispatch_gtp_line(line, engine);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "= \n\n") << line;
        TreeNode fresh(pass_move, 0.0f, 1);
        table.lookup(hash, fresh);
        EXPECT_EQ(fresh.visit_count(), 0) << line;
    }
}

}  // namespace
