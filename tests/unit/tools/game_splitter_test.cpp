/*
 * Checks which positions the splitter scores, how a score settles a game, and which files and log
 * lines follow. A typical case enters a scratch folder, builds a collection with game_text and
 * hands it to split, which feeds scripted scores to the splitter and records the move numbers
 * asked for, the log and the return value. The splitter works on win/ and loss/ under the working
 * directory, so the ScratchDir has to exist before make_folders is called.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "board/game.h"
#include "sgf/sgf_node.h"
#include "tools/tuning_pools.h"
#include "unit/tools/tune_test_util.h"

namespace {

// A 9x9 game of n moves without captures: black fills columns a-d, white f-j.
std::string game_text(int n) {
    // Each side fills rows of four from the top. For i = 9, White's move with k = 4, x is 'a' + 5
    // + 0 = 'f' and y is 'a' + 1 = 'b', giving W[fb]. The column between the two blocks stays
    // empty, so neither side runs out of liberties, and nine rows hold at most 72 moves.
    std::string text = "(;GM[1]FF[4]SZ[9]KM[7.5]";
    for (int i = 0; i < n; i++) {
        const int k = i / 2;
        const char x = static_cast<char>('a' + (i % 2 == 0 ? k % 4 : 5 + k % 4));
        const char y = static_cast<char>('a' + k / 4);
        text += std::string(";") + (i % 2 == 0 ? "B[" : "W[") + x + y + "]";
    }
    return text + ")\n";
}

// The move numbers stand in call order over all games with no mark between games, so expected
// lists are written as one run.
struct Split {
    std::vector<int> searched;  // move numbers of the positions scored
    std::string log;
    bool ok;
};

// Runs the splitter on the games with scores taken in turn from the list
// (0, deciding nothing, once it is used up).
Split split(const ScratchDir& dir, const std::vector<int>& lengths, std::vector<float> scores = {}) {
    std::string collection;
    for (int n : lengths) collection += game_text(n);
    const std::string file = dir.write("games.sgf", collection);
    Split result;
    size_t next = 0;
    TuningPools pools;
    testing::internal::CaptureStderr();
    result.ok = pools.split_games_by_score(file, [&](Game& game) {
        // The history holds the starting position as well as one entry per move, hence the extra
        // one.
        EXPECT_EQ(static_cast<int>(game.history.size()), game.move_number + 1);
        result.searched.push_back(game.move_number);
        return next < scores.size() ? scores[next++] : 0.0f;
    });
    result.log = testing::internal::GetCapturedStderr();
    return result;
}

// ASSERT_EQ leaves only this helper, so after a failure here the calling test still runs on.
void make_folders() {
    ASSERT_EQ(mkdir("win", 0755), 0);
    ASSERT_EQ(mkdir("loss", 0755), 0);
}

}  // namespace

// The f suffixes matter: 0.1f is slightly above the double 0.1 and 0.9f slightly below the double
// 0.9, so a comparison in double precision would turn these two boundaries into a loss and a win.
TEST(SplitDecision, BoundariesInSinglePrecisionDecideNothing) {
    struct Case {
        float s;
        SplitDecision expected;
    };
    const Case cases[] = {
        {0.0f, SplitDecision::undecided},  {0.1f, SplitDecision::undecided},
        {0.1000001f, SplitDecision::loss}, {0.2f, SplitDecision::loss},
        {0.3399999f, SplitDecision::loss}, {0.34f, SplitDecision::undecided},
        {0.3400001f, SplitDecision::skip}, {0.5f, SplitDecision::undecided},
        {0.5000001f, SplitDecision::skip}, {0.6599999f, SplitDecision::skip},
        {0.66f, SplitDecision::undecided}, {0.6600001f, SplitDecision::win},
        {0.8999999f, SplitDecision::win},  {0.9f, SplitDecision::undecided},
        {1.0f, SplitDecision::undecided},
    };
    for (const Case& c : cases) EXPECT_EQ(split_decision(c.s), c.expected) << c.s;
}

TEST(GameSplitter, SearchesSixteenMovesBeforeTheEndThenEverySeventhEarlier) {
    ScratchDir dir;
    make_folders();
    const Split result = split(dir, {15, 16, 22, 23, 30});
    EXPECT_TRUE(result.ok);
    // A game of n moves is scored at n - 16 and then every 7 moves earlier, down to 0 at the
    // lowest: 16 gives 0, 22 gives 6, 23 gives 7 and 0, 30 gives 14, 7 and 0, while 15 is too
    // short for any.
    EXPECT_EQ(result.searched, (std::vector<int>{0, 6, 7, 0, 14, 7, 0}));
    const std::vector<std::string> lines = lines_of(result.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Total games in file: 5");
    EXPECT_EQ(lines[1], "GENETIC moving to next game");  // n = 15: no step
    int moves_on = 0, scores = 0;
    for (const std::string& line : lines) {
        moves_on += line == "GENETIC moving to next game";
        scores += line == "Score: 0.000000";
    }
    EXPECT_EQ(moves_on, 5);
    EXPECT_EQ(scores, 7);
}

TEST(GameSplitter, WritesEachDecidedGameOnceUnderItsNumberAndKeepsOtherFiles) {
    ScratchDir dir;
    make_folders();
    dir.write("loss/1.sgf", "kept");
    dir.write("win/4.sgf", "kept");
    // Game 1: undecided, then a win; game 2: a loss at once; game 3: skipped;
    // game 4: never decided.
    const Split result = split(dir, {30, 23, 23, 23}, {0.5f, 0.8f, 0.2f, 0.4f, 0.95f, 0.05f});
    // The scores are used up in order: 0.5 leaves game 1 open at move 14 and 0.8 wins it at move
    // 7, 0.2 and 0.4 settle games 2 and 3 at their first position, and 0.95 and 0.05 leave game 4
    // open until it runs out at move 0.
    EXPECT_EQ(result.searched, (std::vector<int>{14, 7, 7, 7, 7, 0}));
    EXPECT_TRUE(dir.exists("win/1.sgf"));
    EXPECT_TRUE(dir.exists("loss/2.sgf"));
    EXPECT_FALSE(dir.exists("win/3.sgf") || dir.exists("loss/3.sgf"));
    EXPECT_FALSE(dir.exists("loss/4.sgf"));
    EXPECT_EQ(read_file(dir.path + "/loss/1.sgf"), "kept");
    EXPECT_EQ(read_file(dir.path + "/win/4.sgf"), "kept");
    EXPECT_NE(result.log.find("Dumping WIN\n"), std::string::npos);
    EXPECT_NE(result.log.find("Dumping LOSS\n"), std::string::npos);
    EXPECT_NE(result.log.find("Skipping\n"), std::string::npos);

    // The saved game ends at the position that was judged.
    SgfNode saved;
    saved.load_file("win/1.sgf", 0);
    EXPECT_EQ(saved.mainline_length(), 7);
    SgfNode original;
    // load_string takes the text from the root's first property on, so the opening "(;" is cut
    // off.
    original.load_string(game_text(30).substr(2));
    const Game judged = original.state_after_moves(7);
    const Position& last = saved.last_mainline_node()->position;
    EXPECT_EQ(last.to_move, judged.to_move);
    for (int v = 0; v < judged.num_vertices; v++) EXPECT_EQ(last.squares[v], judged.squares[v]) << v;
}

TEST(GameSplitter, RefusesAtOnceWhenTheFoldersCannotBeWritten) {
    ScratchDir dir;
    ASSERT_EQ(mkdir("win", 0755), 0);  // no loss/
    const Split result = split(dir, {30});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.searched.empty());
    // The folders are tested before the games are counted, so not even the first regular log line
    // appears.
    EXPECT_EQ(result.log.find("Total games"), std::string::npos);
    EXPECT_NE(result.log.find("loss/"), std::string::npos);
}

TEST(GameSplitter, ReportsAFailedWriteInsteadOfADump) {
    ScratchDir dir;
    make_folders();
    ASSERT_EQ(mkdir("win/1.sgf", 0755), 0);  // a folder where the file should go
    const Split result = split(dir, {30}, {0.8f});
    EXPECT_EQ(result.log.find("Dumping WIN"), std::string::npos);
    EXPECT_NE(result.log.find("Could not write win/1.sgf"), std::string::npos);
    // The score 0.8 decides at move 14, and the failed write still ends the game: moves 7 and 0
    // are not scored.
    EXPECT_EQ(result.searched.size(), 1u);
}

TEST(GameSplitter, UnreadableCollectionRaisesBeforeAnyLine) {
    ScratchDir dir;
    make_folders();
    TuningPools pools;
    testing::internal::CaptureStderr();
    EXPECT_THROW(pools.split_games_by_score("missing.sgf", [](Game&) { return 0.0f; }), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
