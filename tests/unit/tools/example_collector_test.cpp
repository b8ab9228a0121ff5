/*
 * Short SGF games are fed to the example walker and the collector, and the records, messages and
 * shuffled output are compared with values worked out by hand. A record joins a position with the
 * move played there and the two moves after it, so most expectations are windows of three over one
 * list of ten moves. The walker tests go through walk, which turns each visited position into a
 * record and captures stderr. The collector tests write a temporary file first and capture both
 * output streams.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "network/neural_net.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"
#include "tools/example_collector.h"

namespace {

// Ten moves in alternating colours, all legal, none a capture.
const std::vector<std::string> opening = {"pd", "dp", "pp", "dd", "fc", "cf", "jj", "qj", "jd", "dj"};

// Board index y * 19 + x of an SGF point on the 19x19 board (rows from the bottom).
int index_of(const std::string& point) {
    // The row letter counts from the top: pd has column 15 and row letter 3, so y is 15 and the
    // index 15 * 19 + 15 = 300. The text must hold two letters; the empty text of a pass has no
    // index.
    return (18 - (point[1] - 'a')) * 19 + (point[0] - 'a');
}

std::string game_text(const std::vector<std::string>& moves, const std::string& root = "GM[1]SZ[19]KM[6.5]") {
    std::string text = "(;" + root;
    // Colours follow the index, even for Black and odd for White, and an empty move text becomes a
    // pass such as B[]. A test that needs another order of colours spells out its own text.
    for (size_t i = 0; i < moves.size(); i++) text += std::string(";") + (i % 2 ? "W[" : "B[") + moves[i] + "]";
    return text + ")";
}

struct Walked {
    std::vector<std::tuple<int, int, int>> moves;  // board indices
    std::string diagnostics;
};

Walked walk(const std::string& sgf) {
    Walked walked;
    // GoogleTest allows one stderr capture at a time, so walk must not be called while a test
    // holds its own.
    testing::internal::CaptureStderr();
    for (const std::string& game : split_sgf_text(sgf)) {
        walk_example_positions(game, [&](const Position& pos, int move, int next, int after) {
            TrainingExample e = make_training_example(pos, move, next, after);
            walked.moves.emplace_back(e.move, e.next_move, e.move_after_next);
        });
    }
    walked.diagnostics = testing::internal::GetCapturedStderr();
    return walked;
}

// The records expected for the positions before moves first..last (from 0).
std::vector<std::tuple<int, int, int>> expected(const std::vector<std::string>& moves, int first, int last) {
    std::vector<std::tuple<int, int, int>> out;
    // Each window reads up to j + 2, so last can be at most moves.size() - 3. For the ten opening
    // moves that is 7, which gives eight records.
    for (int j = first; j <= last; j++) {
        out.emplace_back(index_of(moves[j]), index_of(moves[j + 1]), index_of(moves[j + 2]));
    }
    return out;
}

// The list is taken by value, so the shared opening stays as it is.
std::vector<std::string> with(std::vector<std::string> moves, int index, const std::string& move) {
    moves[index] = move;
    return moves;
}

class TempSgf {
public:
    explicit TempSgf(const std::string& contents) {
        static int counter = 0;
        path_ = testing::TempDir() + "collector_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".sgf";
        // The unnamed stream is closed at the end of this statement, so the whole text is in the
        // file before the path is handed out.
        std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempSgf() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(ExampleCollectorWalk, RecordsOfMainLines) {
    std::vector<std::string> passes = opening;
    passes.push_back("");
    passes.push_back("");
    // Position j has a record only if moves j, j + 1 and j + 2 are stones of alternating colour on
    // consecutive nodes. With a pass at index 5, position 3 would have it as third move, so the
    // records are 0 to 2 and do not start again after the pass. A pass at index 0 is different:
    // the walk goes on from position 1. With two black moves at indices 2 and 3, position 1
    // already fails and one record is left.
    struct Case {
        const char* name;
        std::string sgf;
        std::vector<std::tuple<int, int, int>> records;
    } cases[] = {
        {"plain game: n - 2 records", game_text(opening), expected(opening, 0, 7)},
        {"two passes at the end", game_text(passes), expected(opening, 0, 7)},
        {"pass as move 6 ends before the position of move 4", game_text(with(opening, 5, "")),
         expected(opening, 0, 2)},
        {"tt is a pass too", game_text(with(opening, 5, "tt")), expected(opening, 0, 2)},
        {"pass as the second move", game_text(with(opening, 1, "")), {}},
        {"pass as the first move is skipped", game_text(with(opening, 0, "")), expected(opening, 1, 7)},
        {"9x9 game", game_text({"cc", "gg", "cg", "gc", "ee"}, "GM[1]SZ[9]"), {}},
        {"not a Go game", game_text(opening, "GM[2]SZ[19]"), {}},
        {"board too large", game_text(opening, "GM[1]SZ[26]"), {}},
        {"two black moves in a row", "(;GM[1]SZ[19];B[pd];W[dp];B[pp];B[dd];W[fc];B[cf];W[jj])",
         expected({"pd", "dp", "pp"}, 0, 0)},
        {"a node without a move", "(;GM[1]SZ[19];B[pd];W[dp];C[note];B[pp];W[dd];B[fc])", {}},
        {"variations are not walked", "(;GM[1]SZ[19];B[pd](;W[dp];B[pp];W[dd])(;W[qq];B[aa];W[bb]))",
         expected({"pd", "dp", "pp", "dd"}, 0, 1)},
    };
    for (const Case& c : cases) {
        Walked walked = walk(c.sgf);
        EXPECT_EQ(walked.moves, c.records) << c.name;
        // None of these endings is an error, so the walker has to stay silent in each case.
        EXPECT_EQ(walked.diagnostics, "") << c.name;
    }
}

TEST(ExampleCollectorWalk, IllegalMoveEndsTheGameWithAMessage) {
    // Move 5 is on the point of move 1: the load stops there, and the moves
    // after it lie on nodes never set up, so the position before move 4 has
    // no record either.
    Walked walked = walk(game_text(with(opening, 4, "pd")));
    // The last record is pp, dd, pd: the refused move still appears as its third move.
    EXPECT_EQ(walked.moves, expected(with(opening, 4, "pd"), 0, 2));
    // pd is x 15, y 15 on the 21-wide grid: vertex 16 * 21 + 16.
    EXPECT_EQ(walked.diagnostics, "Mainline move not found: 352\n");

    // Without two following moves there is no message.
    std::vector<std::string> short_game(opening.begin(), opening.begin() + 5);
    // The refused move is now the fourth of five and has a single move after it. The records stop
    // at position 1, again two positions before the refused move.
    short_game[3] = "pd";
    walked = walk(game_text(short_game));
    EXPECT_EQ(walked.moves, expected(short_game, 0, 1));
    EXPECT_EQ(walked.diagnostics, "");

    // Black takes the ko at lk; White retaking at kk at once is not legal.
    walked = walk("(;GM[1]SZ[19]AB[kj][jk][kl]AW[kk][lj][mk][ll]PL[B];B[lk];W[kk];B[aa];W[bb])");
    EXPECT_EQ(walked.moves, expected({"lk", "kk", "aa"}, 0, 0));
    // kk is x 10, y 8, so its vertex is 9 * 21 + 11 = 200.
    EXPECT_EQ(walked.diagnostics, "Mainline move not found: 200\n");
}

TEST(ExampleCollectorWalk, MoveOffTheBoardEndsOnlyThatGame) {
    Walked walked = walk(game_text(with(opening, 6, "zz")) + game_text(opening));
    // The move zz has index 6 and position 4 would need it as third move, so the first game gives
    // records 0 to 3. The second game must still give its full eight.
    std::vector<std::tuple<int, int, int>> records = expected(opening, 0, 3);
    std::vector<std::tuple<int, int, int>> second = expected(opening, 0, 7);
    records.insert(records.end(), second.begin(), second.end());
    EXPECT_EQ(walked.moves, records);
}

TEST(ExampleCollectorWalk, PlanesAreTheEnginesOfThePositionBeforeTheMove) {
    SgfNode root;
    root.load_string(split_sgf_text(game_text(opening))[0]);
    std::vector<const SgfNode*> line;
    // The root holds the position before the first move, so line[j] is the node whose position
    // comes before move j. The pointers lead into root's own tree and are good only while root
    // lives.
    for (const SgfNode* node = &root; node; node = node->first_child()) line.push_back(node);

    size_t j = 0;
    walk_example_positions(split_sgf_text(game_text(opening))[0], [&](const Position& pos, int move, int next,
                                                                           int after) {
        TrainingExample e = make_training_example(pos, move, next, after);
        InputPlanes planes;
        NeuralNet::gather_input_planes(line[j]->position, planes);
        // A failed ASSERT leaves only this callback, not the test. The count j then stays behind,
        // and the check after the walk fails as well.
        ASSERT_EQ(e.planes.size(), 24u);
        EXPECT_EQ(e.planes, planes) << "position " << j;
        EXPECT_EQ(pos.to_move, j % 2 == 0 ? black : white);
        j++;
    });
    // Without this count the test would also pass if the callback were never called.
    EXPECT_EQ(j, opening.size() - 2);
}

TEST(ExampleCollector, NettuneReportsAndSummarises) {
    std::string sgf;
    // Even games have one move and give no record, odd ones give eight. The first 100 games
    // therefore hold 50 * 8 = 400 positions, and games without records still count towards the
    // progress lines.
    for (int g = 0; g < 200; g++) sgf += game_text(g % 2 ? opening : std::vector<std::string>{"pd"});
    sgf += game_text(with(opening, 4, "pd"));
    TempSgf file(sgf);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ExampleCollector().run_nettune(file.path());
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();

    // 800 records of the 200 games and 3 before the refused move; one in ten
    // tests. Standard output is left to the command's reply.
    EXPECT_EQ(out, "");
    // The split rounds down: 803 / 10 gives 80 testing positions and leaves 723 for training.
    EXPECT_EQ(err,
              "Total games in file: 201\n"
              "Game 100, 400 total positions\n"
              "Game 200, 800 total positions\n"
              "Mainline move not found: 352\n"
              "Shuffling training data...writing: 723 training positions.\n80 testing positions.\n"
              "Gathering pass done.\n");
}

TEST(ExampleCollector, ShufflesWhatItAppends) {
    TempSgf file(game_text(opening) + game_text(opening));
    // One example is there beforehand, marked with -7, which is no board index. It must survive
    // the call, so the total is 1 + 2 * 8 = 17.
    std::vector<TrainingExample> examples(1);
    examples[0].move = -7;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    collect_network_examples(examples, file.path());
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(examples.size(), 17u);
    std::vector<int> moves;
    for (const TrainingExample& e : examples) moves.push_back(e.move);
    std::vector<int> want = {-7};
    for (int copy = 0; copy < 2; copy++) {
        for (auto& r : expected(opening, 0, 7)) want.push_back(std::get<0>(r));
    }
    // The shuffled order is not fixed, so both lists are sorted and only their contents are
    // compared, duplicates included.
    std::vector<int> sorted_moves = moves;
    std::sort(sorted_moves.begin(), sorted_moves.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted_moves, want);
}

TEST(ExampleCollector, UnreadableFileRaisesBeforeAnyLine) {
    for (const std::string& name : {std::string(""), testing::TempDir() + "no_such_games.sgf"}) {
        // Both captures are taken back at the end of each pass, after the catch, since a second
        // capture of the same stream cannot start before that.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        try {
            ExampleCollector().run_nettune(name);
            ADD_FAILURE() << "no error for '" << name << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error opening file");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(ExampleCollector, RealCollection) {
    const char* data = std::getenv("VEXLO_TEST_DATA");
    // The skip comes before the captures start, so no stream is left redirected.
    if (!data) GTEST_SKIP() << "VEXLO_TEST_DATA is not set";
    std::string path = std::string(data) + "/tools/tygem_game.sgf";
    std::vector<TrainingExample> examples;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    collect_network_examples(examples, path);
    std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // The length of the game is not written down here, so the expected counts come from the
    // result, with the same division that rounds down.
    const size_t testing_count = examples.size() / 10;
    EXPECT_EQ(err, "Total games in file: 1\nShuffling training data...writing: " +
                       std::to_string(examples.size() - testing_count) + " training positions.\n" +
                       std::to_string(testing_count) + " testing positions.\nGathering pass done.\n");
    SgfNode root;
    root.load_string(split_sgf_games(path)[0]);
    // This holds only for a main line without early passes or refused moves, where all positions
    // but the last two give a record.
    EXPECT_EQ(examples.size(), root.mainline_moves().size() - 2);
    for (const TrainingExample& e : examples) {
        for (int move : {e.move, e.next_move, e.move_after_next}) {
            // 361 is 19 * 19, so neither a pass nor a vertex of the bordered grid beyond that
            // range can slip in as a move.
            EXPECT_TRUE(move >= 0 && move < 361) << move;
        }
    }
}

}  // namespace
