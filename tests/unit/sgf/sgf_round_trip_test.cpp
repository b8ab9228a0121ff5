/*
 * Real game records are loaded, written with game_to_sgf and loaded again, and the two games must
 * agree position by position. One test does this for a whole collection and also compares the
 * second writing with the first text. The other writes one game six times and checks that the
 * global generator stays where it was.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/rng.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"
#include "record_score.h"

namespace {

std::string data_file(const std::string& name) {
    // getenv gives null when the variable is unset, and a std::string cannot be built from null.
    // The fallback path is relative to the working directory.
    const char* dir = std::getenv("VEXLO_TEST_DATA");
    return std::string(dir ? dir : "tests/data") + "/" + name;
}

// Load, print, load again: the same moves, setup, komi and result.
TEST(SgfRoundTrip, SampleOfRealGames) {
    const std::vector<std::string> games = split_sgf_games(data_file("sgf/tygem-sample.sgf"));
    ASSERT_EQ(games.size(), 21u);
    for (size_t i = 0; i < games.size(); i++) {
        SCOPED_TRACE("game " + std::to_string(i));
        SgfNode original;
        original.load_string(games[i]);
        Game first = original.state_after_moves(loadsgf_default_moves);
        // A reader that stopped early would give two short games that still agree, so the length
        // is checked first.
        ASSERT_GT(first.move_number, 50);
        const std::string text = game_to_sgf(first, record_score);

        const std::vector<std::string> reread_games = split_sgf_text(text);
        ASSERT_EQ(reread_games.size(), 1u);
        SgfNode reread;
        reread.load_string(reread_games[0]);
        EXPECT_EQ(reread.mainline_moves(), original.mainline_moves());
        Game second = reread.state_after_moves(loadsgf_default_moves);
        ASSERT_EQ(second.history.size(), first.history.size());
        for (size_t k = 0; k < first.history.size(); k++) {
            ASSERT_EQ(second.history[k].hash, first.history[k].hash) << "move " << k;
        }
        EXPECT_FLOAT_EQ(second.komi, first.komi);
        EXPECT_EQ(second.handicap, first.handicap);
        EXPECT_EQ(game_to_sgf(second, record_score), text);
    }
}

// The result of an unfinished game is judged by playouts; the record
// is the same each time it is written.
TEST(SgfRoundTrip, ResultIsTheSameEachTime) {
    Game game;
    load_sgf_game(game, data_file("sgf/tygem-sample.sgf"), 179);
    // A copy, so that later draws from the generator cannot change it.
    const Rng before = global_rng();
    const std::string first = game_to_sgf(game, record_score);
    EXPECT_EQ(global_rng().s1, before.s1);  // the generator's own sequence goes on
    EXPECT_EQ(global_rng().s3, before.s3);
    for (int i = 0; i < 5; i++) EXPECT_EQ(game_to_sgf(game, record_score), first);
}

}  // namespace
