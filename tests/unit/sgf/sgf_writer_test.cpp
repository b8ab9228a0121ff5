/*
 * Games are built move by move or read from short SGF texts, written with game_to_sgf, and then
 * checked as exact text or by reading the text back and comparing hashes. A written record starts
 * with "(;" while load_string is given text without it, so reader_text has to come between the
 * writer and game_from_sgf. The last test calls vertex_to_sgf directly, for points, passes and
 * vertices that are not on the board.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/game.h"
#include "board/rng.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"
#include "record_score.h"

namespace {

const std::string header = "(;GM[1]FF[4]RU[Chinese]";

Game new_game(int size, float komi = 7.5f) {
    Game game;
    game.init(size);
    game.set_komi(komi);
    return game;
}

Game game_from_sgf(const std::string& text) {
    SgfNode root;
    root.load_string(text);
    // The limit of 999 is far above the length of the records used here, so the whole main line is
    // replayed.
    return root.state_after_moves(999);
}

// The record's text after "(;" as the collection splitter hands it on.
std::string reader_text(const std::string& record) { return record.substr(2); }

TEST(SgfWriter, EmptyGame) {
    EXPECT_EQ(game_to_sgf(new_game(19), record_score),
              header + "SZ[19]KM[7.5]PB[Vexlo 0.8.0]PW[Human]RE[W+7.5]\n)\n");
}

TEST(SgfWriter, KomiAndMarginHaveOneDecimal) {
    // With no stones the score is minus the komi.
    struct Case {
        float komi;
        const char* expected;
    };
    // The sign of the score picks the winner and the margin is written without it: komi -3.0
    // scores +3.0 and gives B+3.0. A score of exactly zero is written as a win for White, W+0.0.
    const Case cases[] = {{7.5f, "KM[7.5]PB[Vexlo 0.8.0]PW[Human]RE[W+7.5]"},
                          {0.0f, "KM[0.0]PB[Vexlo 0.8.0]PW[Human]RE[W+0.0]"},
                          {-3.0f, "KM[-3.0]PB[Vexlo 0.8.0]PW[Human]RE[B+3.0]"},
                          {0.5f, "KM[0.5]PB[Vexlo 0.8.0]PW[Human]RE[W+0.5]"}};
    for (const Case& c : cases) {
        EXPECT_EQ(game_to_sgf(new_game(9, c.komi), record_score),
                  header + "SZ[9]" + c.expected + "\n)\n")
            << c.komi;
    }
}

TEST(SgfWriter, HandicapStonesAreSetup) {
    Game game = new_game(19, 0.5f);
    ASSERT_TRUE(game.set_fixed_handicap(2));
    const std::string text = game_to_sgf(game, record_score);
    // The two comparisons leave out the margin: root stops after "RE[" and body starts at the
    // closing bracket, so this test does not depend on how the position is scored.
    const std::string root = header + "SZ[19]KM[0.5]PB[Vexlo 0.8.0]PW[Human]HA[2]RE[";
    EXPECT_EQ(text.substr(0, root.size()), root);
    const std::string body = "]\nAB[dp][pd]PL[W]\n)\n";  // d4 before q16: column by column
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
}

// Free handicap stones are moves in the game; the record sets them up with
// their count, so that the reader scores the game the same.
TEST(SgfWriter, FreeHandicapStonesAreSetup) {
    Game game = new_game(9, 0.5f);
    ASSERT_TRUE(game.set_free_handicap({game.vertex_of(2, 2), game.vertex_of(6, 6)}));
    game.play(white, game.vertex_of(4, 4));
    // Both margins take off the komi and one point for each handicap stone. In the first record
    // the open area touches both colours and only stones count: 2 - 1 - 0.5 - 2 = -1.5, so W+1.5.
    // In the second a single black stone owns the board: 81 - 0.5 - 1 = 79.5.
    for (const char* body : {"HA[2]RE[W+1.5]\nAB[cg][gc]PL[W]\n;W[ee])\n", "HA[1]RE[B+79.5]\nAB[cg]PL[W]\n)\n"}) {
        const std::string text = game_to_sgf(game, record_score);
        EXPECT_EQ(text.substr(text.size() - std::string(body).size()), body) << text;
        Game reread = game_from_sgf(reader_text(text));
        EXPECT_EQ(reread.handicap, game.handicap);
        EXPECT_EQ(reread.hash, game.hash);
        EXPECT_EQ(game_to_sgf(reread, record_score), text);
        // Undone moves are not written, handicap stones included.
        game.undo();
        // The first undo takes back White's ee and this one the stone at gc, which leaves the
        // single stone at cg that the second body expects.
        game.undo();
    }
}

TEST(SgfWriter, TenMovesToALine) {
    Game game = new_game(19);
    // Moves 0 to 18 fill the bottom row and 19 to 22 start the third row. The row between stays
    // empty, so each stone keeps a liberty and nothing is captured. Move 20 is at x 1, y 2, which
    // is written bq.
    for (int i = 0; i < 23; i++) game.play(game.to_move, game.vertex_of(i % 19, i / 19 * 2));
    const std::string text = game_to_sgf(game, record_score);
    std::vector<std::string> lines;
    // Only text closed by a newline becomes a line, so the count of four also needs the last line
    // to end in one.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 4u);  // no empty line, even without setup stones
    EXPECT_EQ(lines[1].substr(0, 10), ";B[as];W[b");
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ';'), 10);
    EXPECT_EQ(std::count(lines[2].begin(), lines[2].end(), ';'), 10);
    EXPECT_EQ(lines[3], ";B[bq];W[cq];B[dq])");
}

TEST(SgfWriter, ResignationEndsTheMoves) {
    Game game = new_game(19);
    game.play(black, game.vertex_of(3, 3));
    game.play(white, game.vertex_of(15, 15));
    // The resignation shows up in RE alone, as a win for the other colour. The move list ends with
    // the last stone played.
    game.play(black, resign_move);
    EXPECT_EQ(game_to_sgf(game, record_score),
              header + "SZ[19]KM[7.5]PB[Vexlo 0.8.0]PW[Human]RE[W+Resign]\n;B[dp];W[pd])\n");
    Game white_resigns = new_game(9);
    white_resigns.play(black, white_resigns.vertex_of(4, 4));
    white_resigns.play(white, resign_move);
    EXPECT_NE(game_to_sgf(white_resigns, record_score).find("RE[B+Resign]"), std::string::npos);
}

TEST(SgfWriter, UndoneMovesAreNotWritten) {
    Game game = new_game(9);
    game.play(black, game.vertex_of(4, 4));
    game.play(white, game.vertex_of(2, 2));
    ASSERT_TRUE(game.undo());
    const std::string text = game_to_sgf(game, record_score);
    EXPECT_NE(text.find("\n;B[ee])\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("W[cg]"), std::string::npos);
}

TEST(SgfWriter, PassTextByBoardSize) {
    for (int size : {9, 19, 21, 25}) {
        Game game = new_game(size);
        game.play(black, pass_move);
        game.play(white, game.vertex_of(size - 1, 0));
        const std::string text = game_to_sgf(game, record_score);
        // The letter t stands for index 19, which is off a 19x19 board but a real point on 21x21
        // and 25x25. There "tt" would be read as a stone, so a pass has to be written with an
        // empty value.
        const std::string pass = size <= 19 ? ";B[tt]" : ";B[]";
        EXPECT_NE(text.find("\n" + pass + ";W["), std::string::npos) << text;
        // The reader gets the same game back.
        Game reread = game_from_sgf(reader_text(text));
        EXPECT_EQ(reread.move_number, 2);
        EXPECT_EQ(reread.hash, game.hash) << size;
    }
}

TEST(SgfWriter, WhiteSetupStonesAndSideToMoveAreKept) {
    // The checks after the loop pick records 0 and 5 by index, so new records belong at the end.
    // The set covers White moving first, one colour moving twice in a row, and stones added and
    // removed in the middle of a game.
    const char* records[] = {"SZ[9]AB[aa][bb]AW[cc]KM[6.5];B[dd];W[ee])",
                             "SZ[9]AB[aa]PL[B];B[dd])", "SZ[9]AW[aa];B[dd])",
                             "SZ[9]PL[W];W[dd];B[ee])", "SZ[13]HA[3]AB[dj][jd][jj];W[cc])",
                             "SZ[9]HA[2]AB[cc][gg])", "SZ[9]HA[2]AB[cc][gg]PL[B])",
                             "SZ[9];W[ee];W[cc];B[];B[dd])",
                             "SZ[9];B[ee];W[cc];AB[gg]AW[cg];B[dd];AE[cc];W[ff])"};
    for (const char* record : records) {
        Game game = game_from_sgf(record);
        const std::string text = game_to_sgf(game, record_score);
        Game reread = game_from_sgf(reader_text(text));
        // Equal lengths come first because the loop indexes both histories with the same k.
        ASSERT_EQ(reread.history.size(), game.history.size()) << record << "\n" << text;
        for (size_t k = 0; k < game.history.size(); k++) {
            EXPECT_EQ(reread.history[k].hash, game.history[k].hash) << record << " move " << k;
        }
        EXPECT_EQ(reread.handicap, game.handicap) << record;
        EXPECT_FLOAT_EQ(reread.komi, game.komi) << record;
    }
    // Record 0 names no side to move, yet the written text does: PL[B] is added after the setup
    // stones.
    EXPECT_NE(game_to_sgf(game_from_sgf(records[0]), record_score).find("\nAB[aa][bb]AW[cc]PL[B]\n"),
              std::string::npos);
    // A handicap game without moves: white is to move, and the record says so.
    EXPECT_NE(game_to_sgf(game_from_sgf(records[5]), record_score).find("\nAB[cc][gg]PL[W]\n)"),
              std::string::npos);
    // Setup stones without a handicap count write none.
    EXPECT_EQ(game_to_sgf(game_from_sgf(records[0]), record_score).find("HA["), std::string::npos);
}

TEST(SgfWriter, ResultIsScoredOnTheCurrentPosition) {
    // Black owns a 5x5 board but for one point: a clear black win.
    Game game = game_from_sgf("SZ[5]KM[0.5];B[cc];W[];B[bc];W[];B[dc];W[];B[cb];W[];B[cd])");
    // White only passes, so all 25 points count for Black: 25 - 0.5 = 24.5.
    EXPECT_NE(game_to_sgf(game, record_score).find("RE[B+24.5]"), std::string::npos) << game_to_sgf(game, record_score);
}

TEST(SgfWriter, VertexText) {
    Board board19;
    board19.reset(19);
    // SGF rows run from the top and board rows from the bottom, so y 0 on 19x19 becomes the letter
    // of index 18, s.
    EXPECT_EQ(vertex_to_sgf(board19, board19.vertex_of(0, 0)), "as");
    EXPECT_EQ(vertex_to_sgf(board19, board19.vertex_of(18, 18)), "sa");
    EXPECT_EQ(vertex_to_sgf(board19, pass_move), "tt");
    EXPECT_EQ(vertex_to_sgf(board19, -7), "error");
    // The grid of a 19x19 board is 21 wide with its border, so 21 * 21 is the first index past its
    // end.
    EXPECT_EQ(vertex_to_sgf(board19, 21 * 21), "error");
    EXPECT_EQ(vertex_to_sgf(board19, 0), "error");  // the border
    Board board25;
    board25.reset(25);
    EXPECT_EQ(vertex_to_sgf(board25, board25.vertex_of(24, 0)), "yy");
    EXPECT_EQ(vertex_to_sgf(board25, pass_move), "");
}

}  // namespace
