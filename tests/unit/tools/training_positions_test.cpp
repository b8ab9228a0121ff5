/*
 * Checks how positions and their candidate moves are gathered from game records. repeated builds a
 * file of many equal games, gather runs the collector and returns its log, and game_lines reads
 * the counts back from it. Main-line steps and the pass examples at the end of a game are each
 * kept by a draw from the global generator, about one in three, so the tests bound the counts over
 * many copies instead of expecting exact ones.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "tools/training_positions.h"
#include "unit/tools/tune_test_util.h"

namespace {

// positions is the length of the whole list after the game, with anything the list held before the
// call, while allpos adds up the candidates of the current call only. A game's own share is
// therefore the difference from the line before.
struct GameLine {
    int game, moves, positions, allpos;
};

std::vector<GameLine> game_lines(const std::string& log) {
    std::vector<GameLine> games;
    for (const std::string& line : lines_of(log)) {
        GameLine g;
        if (std::sscanf(line.c_str(), "Game %d, %d moves, %d positions, %d allpos", &g.game, &g.moves,
                        &g.positions, &g.allpos) == 4) {
            games.push_back(g);
        }
    }
    return games;
}

std::string repeated(const std::string& game, int copies) {
    std::string text;
    for (int i = 0; i < copies; i++) text += game + "\n";
    return text;
}

std::string gather(std::list<TunePosition>& positions, const std::string& file) {
    testing::internal::CaptureStderr();
    gather_training_positions(positions, file);
    return testing::internal::GetCapturedStderr();
}

// The last candidate is the pass, and an end example has exactly one of features 65 and 66 on it,
// so 66 alone tells the two kinds apart.
bool pass_example_after_pass(const TunePosition& p) { return p.candidates.back().has(66); }

}  // namespace

TEST(SampleDraw, SamplesTheDrawsWhoseTopBitsAreBelow21846) {
    // A copy of the global generator runs alongside it and foretells each draw. One sample_draw
    // must use up exactly one number, or the two drift apart and the loop fails.
    Rng copy = global_rng();
    int sampled = 0;
    const int draws = 4 * 65536;
    for (int i = 0; i < draws; i++) {
        // Top bits 0 to 21845 are sampled, which is 21846 of 65536 values, or about 0.3333.
        const bool expected = (copy.next() >> 16) < 21846;
        ASSERT_EQ(sample_draw(), expected) << "draw " << i;
        sampled += expected;
    }
    EXPECT_NEAR(static_cast<double>(sampled) / draws, 21846.0 / 65536.0, 0.005);
}

TEST(GatherTrainingPositions, MissingFileRaisesBeforeAnythingIsPrinted) {
    std::list<TunePosition> positions;
    testing::internal::CaptureStderr();
    try {
        gather_training_positions(positions, "/nonexistent/games.sgf");
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error opening file");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(positions.empty());
}

TEST(GatherTrainingPositions, FileWithoutGamesAppendsNothing) {
    ScratchDir dir;
    std::list<TunePosition> positions;
    EXPECT_EQ(gather(positions, dir.write("empty.sgf", "")), "Total games in file: 0\nGathering pass done.\n");
    EXPECT_TRUE(positions.empty());
}

// A record of one node: no main-line step, so only the two pass examples,
// each kept by its own draw.
TEST(GatherTrainingPositions, GameWithoutMovesGivesPassExamplesOnly) {
    ScratchDir dir;
    const std::string file = dir.write("boards.sgf", repeated("(;GM[1]SZ[9])", 60));
    std::list<TunePosition> positions;
    const std::string log = gather(positions, file);
    const std::vector<GameLine> games = game_lines(log);
    ASSERT_EQ(games.size(), 60u);
    EXPECT_EQ(lines_of(log).front(), "Total games in file: 60");
    EXPECT_EQ(lines_of(log).back(), "Gathering pass done.");
    int previous = 0;
    for (const GameLine& g : games) {
        EXPECT_EQ(g.moves, 0);
        EXPECT_GE(g.positions - previous, 0);
        EXPECT_LE(g.positions - previous, 2);
        previous = g.positions;
    }
    ASSERT_EQ(static_cast<int>(positions.size()), games.back().positions);
    // On an empty 9x9 board each example has 81 points and the pass as candidates, so three
    // examples add 3 * 82 = 246.
    EXPECT_EQ(games.back().allpos, 82 * games.back().positions);
    int before = 0, after = 0;
    for (const TunePosition& p : positions) {
        ASSERT_EQ(p.candidates.size(), 82u);  // 81 points and the pass
        // The pass comes after the 81 points, so its index is 81, and it is the move counted as
        // played.
        EXPECT_EQ(p.played, 81);
        EXPECT_EQ(p.candidates.back().pattern, 0xFFFFFF);
        EXPECT_NE(p.candidates.back().has(65), p.candidates.back().has(66));
        pass_example_after_pass(p) ? after++ : before++;
    }
    // About a third of 60 of each kind.
    EXPECT_GT(before, 5);
    // About 20 of each kind are expected, so a bound of 5 leaves wide room for chance.
    EXPECT_GT(after, 5);

    // A second call counts its own candidates only.
    std::list<TunePosition> more = positions;
    // The list starts as a copy of the first result: its length goes on from there, but the
    // candidate count starts again at 0.
    const std::vector<GameLine> again = game_lines(gather(more, dir.write("three.sgf", repeated("(;GM[1]SZ[9])", 3))));
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(static_cast<int>(more.size()), again.back().positions);
    EXPECT_EQ(again.back().allpos, 82 * (again.back().positions - games.back().positions));
}

// A record whose last move is a pass gets no pass examples: at most the two
// main-line positions, the second one a pass found as the last candidate.
TEST(GatherTrainingPositions, RecordEndingWithAPassHasNoEndExamples) {
    ScratchDir dir;
    const std::string file = dir.write("passed.sgf", repeated("(;GM[1]SZ[9];B[ee];W[])", 60));
    std::list<TunePosition> positions;
    const std::vector<GameLine> games = game_lines(gather(positions, file));
    ASSERT_EQ(games.size(), 60u);
    int previous = 0;
    for (const GameLine& g : games) {
        EXPECT_EQ(g.moves, 2);
        EXPECT_LE(g.positions - previous, 2);
        previous = g.positions;
    }
    int passes = 0;
    for (const TunePosition& p : positions) {
        EXPECT_FALSE(pass_example_after_pass(p));
        // The pass is the last candidate, so this picks out White's W[]. By then one stone is on
        // the board, which leaves 80 points; Black's move still had all 81.
        if (p.played == static_cast<int>(p.candidates.size()) - 1) {
            passes++;
            EXPECT_EQ(p.candidates.size(), 81u);  // 80 points and the pass
        } else {
            EXPECT_EQ(p.candidates.size(), 82u);
            EXPECT_EQ(p.candidates[p.played].pattern, 0xAAAAAA);  // the centre of the empty board
        }
    }
    EXPECT_GT(passes, 5);
}

// White's immediate recapture of a ko: when its step samples, the game
// stops there with the message and without pass examples.
TEST(GatherTrainingPositions, MoveOnTheKoPointEndsTheGame) {
    ScratchDir dir;
    // B[ed] captures the white stone at dd, since dc, cd and de are already black. The new stone
    // is surrounded by ec, fd and ee, with dd as its only liberty, so W[dd] would retake at once.
    const std::string game = "(;GM[1]SZ[9]AB[dc][cd][de]AW[ec][dd][fd][ee];B[ed];W[dd];B[gg];W[cc])";
    std::list<TunePosition> positions;
    const std::string log = gather(positions, dir.write("ko.sgf", repeated(game, 40)));
    const std::vector<std::string> lines = lines_of(log);
    int messages = 0, previous = 0;
    for (std::size_t i = 0; i < lines.size(); i++) {
        GameLine g;
        if (std::sscanf(lines[i].c_str(), "Game %d, %d moves, %d positions, %d allpos", &g.game, &g.moves,
                        &g.positions, &g.allpos) != 4) {
            continue;
        }
        EXPECT_EQ(g.moves, 4);
        // The message comes just before the count line of the same game. The line still gives all
        // 4 moves, as that number describes the record and not how far the game was followed.
        if (i > 0 && lines[i - 1] == "Mainline move not found: 70") {
            messages++;
            EXPECT_LE(g.positions - previous, 1);  // at most the capture before it
        }
        previous = g.positions;
    }
    // The step at dd is sampled in about a third of the 40 copies, so some 13 messages are
    // expected; when it is not sampled, the game goes on to later moves.
    EXPECT_GT(messages, 0);
    // A game stops at its first message, so two of them never follow each other without a count
    // line between.
    EXPECT_EQ(log.find("Mainline move not found: 70\nMainline"), std::string::npos);
    // An unfound move must not leave an entry behind: each stored position has to point at one of
    // its own candidates.
    for (const TunePosition& p : positions) {
        ASSERT_LT(p.played, static_cast<int>(p.candidates.size()));
    }
}
