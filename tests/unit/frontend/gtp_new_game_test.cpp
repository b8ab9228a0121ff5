/*
 * Checks that results stored in an engine's transposition table do not cross from one game to
 * another. Both tests drive a whole Engine through dispatch_gtp_line and then inspect its table.
 * The first plants an entry under the current position's hash and expects the command to have
 * removed it; the second starts with a new engine and expects genesplit to leave its table
 * unfilled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "board/game.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "search/transposition_table.h"
#include "search/tree_node.h"
#include "unit/search/search_fixture.h"
#include "unit/tools/tune_test_util.h"

namespace {

// The transposition table's hash leaves komi and board size out: what a
// search learnt must not reach a search under another komi, size or game.
TEST(GtpNewGame, ClearsTheTranspositionTable) {
    const std::string sgf = std::string(std::getenv("VEXLO_TEST_DATA")) + "/sgf/tygem-sample.sgf";
    const std::string lines[] = {"clear_board", "boardsize 19", "boardsize 9", "komi 0.5",
                                 "loadsgf " + sgf + " 20"};
    // A new Engine for each line keeps one command from hiding that the next one leaves the table
    // as it was.
    for (const std::string& line : lines) {
        Engine engine;
        TranspositionTable& table = engine.memory.transposition;
        Game& game = engine.game;
        game.init(19);
        game.play(black, game.vertex_of(3, 3));
        const uint64_t hash = game.hash;
        seed_slot(table, hash, 500, 250.0);

        testing::internal::CaptureStdout();
        dispatch_gtp_line(line, engine);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "= \n\n") << line;
        // The node takes over what the table holds for the hash, so 0 visits after the lookup mean
        // the planted entry is gone.
        TreeNode fresh(pass_move, 0.0f, 1);
        table.lookup(hash, fresh);
        EXPECT_EQ(fresh.visit_count(), 0) << line;
    }
}

// genesplit searches positions of other games under their own komi: what
// those searches learn must not reach the game's searches.
TEST(GtpNewGame, GenesplitLeavesTheGamesTableAlone) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("win", 0755), 0);
    ASSERT_EQ(mkdir("loss", 0755), 0);
    std::string record = "(;GM[1]FF[4]SZ[9]KM[0.5]";
    for (const char* move : {"B[cc]", "W[gg]", "B[cg]", "W[gc]", "B[ee]", "W[de]", "B[dd]", "W[ed]", "B[fe]",
                             "W[df]", "B[ff]", "W[ce]", "B[bd]", "W[be]", "B[fc]", "W[eg]", "B[gf]", "W[fg]"}) {
        record += std::string(";") + move;
    }
    const std::string file = dir.write("games.sgf", record + ")\n");
    Engine engine;
    engine.game.init(9);
    engine.search.threads = 1;
    engine.search.playouts = 200;
    engine.search.ponder = false;
    engine.search.use_network = false;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    dispatch_gtp_line("genesplit " + file, engine);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "= \n\n");
    // The unfilled table below proves something only if genesplit did search, which the score in
    // its log shows.
    EXPECT_NE(log.find("Score: "), std::string::npos) << log;
    int filled = 0;
    for (const TranspositionEntry& slot : engine.memory.transposition.entries) filled += slot.visits.load() != 0;
    EXPECT_EQ(filled, 0);
}

}  // namespace
