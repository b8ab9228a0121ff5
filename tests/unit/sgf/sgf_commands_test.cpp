#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "board/game.h"
#include "sgf/sgf_commands.h"
#include "sgf/sgf_node.h"
#include "sgf/sgf_writer.h"
#include "support/board_invariants.h"
#include "support/file_text.h"
#include "support/position_hash.h"
#include "record_score.h"
#include "temp_file.h"

namespace {

// A game with moves, an undone move, a komi and time settings of its own.
Game busy_game() {
    Game game;
    game.init(13);
    game.set_komi(0.5f);
    game.set_time_control(60000, 3000, 10, 0);
    game.play(black, game.vertex_of(3, 3));
    game.play(white, game.vertex_of(9, 9));
    game.play(black, game.vertex_of(3, 9));
    game.undo();
    return game;
}

void expect_same_game(const Game& a, const Game& b) {
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_FLOAT_EQ(a.komi, b.komi);
    EXPECT_EQ(a.move_number, b.move_number);
    ASSERT_EQ(a.history.size(), b.history.size());
    for (size_t k = 0; k < a.history.size(); k++) EXPECT_EQ(a.history[k].hash, b.history[k].hash);
    EXPECT_EQ(a.clock.main_time, b.clock.main_time);
    EXPECT_EQ(a.clock.byo_time, b.clock.byo_time);
    EXPECT_EQ(a.clock.byo_stones, b.clock.byo_stones);
    EXPECT_EQ(a.clock.remaining[black], b.clock.remaining[black]);
}

TEST(LoadSgf, RefusedRecordsLeaveTheGameUntouched) {
    struct Case {
        std::string file;
        const char* message;
    };
    const Case cases[] = {
        {"(;GM[4]SZ[19];B[aa])", "SGF Game is not a Go game"},
        {"(;SZ[30];B[aa])", "Board size not supported."},
        {"(;SZ[9];B[aa];W[aa])", "Illegal move"},
        {"(;SZ[9]AB[ee]AW[ee])", "Illegal move"},
        // Setup that would leave a string without liberties, whether the
        // string is the node's or the parent's.
        {"(;SZ[9]AB[aa]AW[ab][ba])", "SGF setup leaves a string without liberties"},
        {"(;SZ[9]AB[aa:ii])", "SGF setup leaves a string without liberties"},
        {"(;SZ[9];B[aa];W[ab];AW[ba];B[ee])", "SGF setup leaves a string without liberties"},
        {"(;SZ[9];B[zz])", "Illegal SGF move"},
        {"(;SZ[9]" + std::string(max_sgf_nodes, ';') + ")", "SGF game tree over 10000 nodes"},
        {"(;SZ[9:11];B[aa])", "Board size not supported."},
        // Not SGF at all, or no whole game.
        {"", "No SGF game in file"},
        {"just some text\n", "No SGF game in file"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0\0(\x03\0>)\x01", 17), "No SGF game in file"},
        {";SZ[9];B[ee];W[cc]", "No SGF game in file"},
        {"(;SZ[9];B[ee];W[cc", "No SGF game in file"},
        {"notes (see below)", "No SGF game in file"},
    };
    for (const Case& c : cases) {
        TempFile file(c.file);
        Game game = busy_game();
        try {
            load_sgf_game(game, file.path(), loadsgf_default_moves);
            ADD_FAILURE() << "loaded " << c.file;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.file;
        }
        expect_same_game(game, busy_game());
    }
    for (const std::string& path : {testing::TempDir() + "missing/none.sgf", std::string("/dev/null"),
                                    std::string("/dev/zero"), testing::TempDir()}) {
        Game game = busy_game();
        try {
            load_sgf_game(game, path, 5);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Error opening file") << path;
        }
        expect_same_game(game, busy_game());
    }
}

// The stones of a game as setup text, for comparing positions.
std::string stones(const Game& game) {
    std::string text[2];
    for (int x = 0; x < game.size; x++) {
        for (int y = 0; y < game.size; y++) {
            int v = game.vertex_of(x, y);
            if (game.squares[v] == black || game.squares[v] == white) {
                text[game.squares[v]] += vertex_to_sgf(game, v);
            }
        }
    }
    return "B:" + text[black] + " W:" + text[white];
}

// Moves are played with the colour their node gives, setup acts where it
// stands, and only the moves loaded are checked.
TEST(LoadSgf, ReplaysTheMainLineAsRecorded) {
    struct Case {
        const char* file;
        int moves;
        const char* stones;  // or the error message
        int to_move;
    };
    const char* midgame_setup = "(;SZ[9];B[ee];W[cc];AB[gg][gc]AW[cg];B[dd];AE[cc][ee];W[ff])";
    const Case cases[] = {
        {"(;SZ[9];B[ee];W[cc];B[gg])", 0, "B: W:", black},
        {"(;SZ[9];B[ee];W[cc];B[gg])", 2, "B:ee W:cc", black},
        // Two moves of one colour, and white first without a handicap.
        {"(;SZ[9];W[ee];W[cc];B[dd])", 1, "B: W:ee", white},
        {"(;SZ[9];W[ee];W[cc];B[dd])", loadsgf_default_moves, "B:dd W:ccee", white},
        {"(;SZ[9];B[ee];B[];W[cc])", loadsgf_default_moves, "B:ee W:cc", black},
        // Setup after the root, also between the last move loaded and the next.
        {midgame_setup, 2, "B:eegggc W:cgcc", black},
        {midgame_setup, 3, "B:ddgggc W:cg", white},
        {midgame_setup, loadsgf_default_moves, "B:ddgggc W:cgff", black},
        // An illegal move or point past the moves loaded is never looked at.
        {"(;SZ[9];B[ee];W[ee];B[zz])", 1, "B:ee W:", white},
        {"(;SZ[9];B[ee];W[ee];B[zz])", 2, "Illegal move", black},
        {"(;SZ[9];B[ee];W[cc];B[zz])", 2, "B:ee W:cc", black},
        {"(;SZ[9];B[ee];W[cc];B[zz])", 3, "Illegal SGF move", black},
        {"(;SZ[9];B[aa];W[bb](;B[cc])(;B[bb]))", loadsgf_default_moves, "B:aacc W:bb", white},
        // A node's setup acts as a whole: AE frees the liberty of a string
        // that the node's other stones would take, the node's own stone or
        // the parent's, and every string keeps its stones.
        {"(;SZ[9]AB[aa]AW[ab][ba]AE[ab])", loadsgf_default_moves, "B:aa W:ba", black},
        {"(;SZ[9]AW[ab][ba];AE[ab]AB[aa])", loadsgf_default_moves, "B:aa W:ba", black},
        {"(;SZ[9];B[ee];W[cc];AB[aa][ab]AW[ac][bb][ba]AE[ac];B[dd])", loadsgf_default_moves,
         "B:abaaddee W:bbbacc", white},
        // Handicap stones and no move: white moves, unless PL says otherwise.
        {"(;SZ[9]HA[2]AB[cc][gg])", loadsgf_default_moves, "B:ccgg W:", white},
        {"(;SZ[9]HA[2]AB[cc][gg]PL[B])", loadsgf_default_moves, "B:ccgg W:", black},
        {"(;SZ[9]HA[2]AB[cc][gg];W[ee])", 0, "B:ccgg W:", white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " moves " + std::to_string(c.moves));
        TempFile file(c.file);
        Game game;
        try {
            load_sgf_game(game, file.path(), c.moves);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string(c.stones));
            continue;
        }
        EXPECT_EQ(stones(game), c.stones);
        EXPECT_EQ(game.to_move, c.to_move);
        EXPECT_EQ(game.hash, recomputed_hash(game));
        EXPECT_EQ(board_invariant_error(game), "");
    }
}

// After setup in the game, the record starts from the position it made.
TEST(LoadSgf, SetupRestartsTheHistory) {
    TempFile file("(;SZ[9];B[ee];W[cc];AB[gg]AW[cg];B[dd];W[ff])");
    Game game;
    load_sgf_game(game, file.path(), loadsgf_default_moves);
    EXPECT_EQ(game.move_number, 2);
    EXPECT_TRUE(game.undo());
    EXPECT_TRUE(game.undo());
    EXPECT_FALSE(game.undo());
    EXPECT_EQ(stones(game), "B:eegg W:cgcc");
    EXPECT_EQ(game.to_move, black);
}

TEST(LoadSgf, LoadsTheFirstGameUpToTheMoveNumber) {
    TempFile file("(;SZ[9]KM[5.5];B[ee];W[cc];B[gg])\n(;SZ[19];B[dd])");
    Game game = busy_game();
    game.clock.remaining[black] = 1234;
    load_sgf_game(game, file.path(), 2);
    EXPECT_EQ(game.size, 9);
    EXPECT_FLOAT_EQ(game.komi, 5.5f);
    EXPECT_EQ(game.move_number, 2);
    EXPECT_EQ(game.history.size(), 3u);
    EXPECT_EQ(game.squares[game.vertex_of(6, 2)], empty_point);
    // The time settings stay, with the clocks started afresh for the board.
    EXPECT_EQ(game.clock.main_time, 60000);
    EXPECT_EQ(game.clock.byo_time, 3000);
    EXPECT_EQ(game.clock.byo_stones, 10);
    EXPECT_EQ(game.clock.remaining[black], 60000);
    EXPECT_EQ(game.clock.moves_expected, expected_moves(9));
    // Undo steps back through the loaded moves only.
    EXPECT_TRUE(game.undo());
    EXPECT_TRUE(game.undo());
    EXPECT_FALSE(game.undo());

    load_sgf_game(game, file.path(), loadsgf_default_moves);
    EXPECT_EQ(game.move_number, 3);
}

// Up to ten moves a point: every game the engine can hold writes a record
// that loads again, also at a move number.
TEST(LoadSgf, TheLongestGamesLoadAgain) {
    for (int size : {9, 19, 25}) {
        SCOPED_TRACE("size " + std::to_string(size));
        Game game;
        game.init(size);
        for (int x = 0; x < size; x++) game.play(game.to_move, game.vertex_of(x, x % 2));
        while (!game.move_limit_reached()) game.play(game.to_move, pass_move);
        TempFile file("");
        save_sgf_game(game, file.path(), record_score);
        Game whole;
        load_sgf_game(whole, file.path(), loadsgf_default_moves);
        EXPECT_EQ(whole.move_number, game.max_moves());
        EXPECT_EQ(whole.hash, game.hash);
        Game part;
        load_sgf_game(part, file.path(), 100);
        EXPECT_EQ(part.move_number, 100);
        EXPECT_EQ(part.hash, game.history[100].hash);
    }
}

// A record past the game's length fails with that, not with a bad move;
// the moves before the bound still load.
TEST(LoadSgf, RecordsLongerThanTheGameSaySo) {
    std::string text = "(;SZ[9]";
    for (int i = 0; i <= 810; i++) text += i % 2 ? ";W[]" : ";B[]";
    TempFile file(text + ")");
    Game game = busy_game();
    try {
        load_sgf_game(game, file.path(), loadsgf_default_moves);
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "SGF game longer than 810 moves");
    }
    expect_same_game(game, busy_game());
    load_sgf_game(game, file.path(), 810);
    EXPECT_EQ(game.move_number, 810);
}

TEST(SaveSgf, WritesTheWholeRecord) {
    TempFile file("old contents that are longer than nothing");
    Game game = busy_game();
    save_sgf_game(game, file.path(), record_score);
    const std::string text = read_file(file.path());
    const std::string start = "(;GM[1]FF[4]RU[Chinese]SZ[13]KM[0.5]PB";
    const std::string end = "]\n;B[dj];W[jd])\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    Game reread;
    load_sgf_game(reread, file.path(), loadsgf_default_moves);
    EXPECT_EQ(reread.hash, game.hash);
}

TEST(SaveSgf, UnwritableFilesAreReported) {
    Game game = busy_game();
    for (const std::string& path : {testing::TempDir() + "missing/out.sgf", std::string("/dev/full"),
                                   testing::TempDir()}) {
        try {
            save_sgf_game(game, path, record_score);
            ADD_FAILURE() << path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "cannot write file") << path;
        }
    }
    std::ifstream missing(testing::TempDir() + "missing/out.sgf");
    EXPECT_FALSE(missing.good());
}

// A device has nothing to replace: the record is written to it.
TEST(SaveSgf, DevicesAreWrittenInPlace) {
    save_sgf_game(busy_game(), "/dev/null", record_score);
    struct stat info;
    ASSERT_EQ(lstat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// The file a link names is replaced and keeps its mode; the link stays.
TEST(SaveSgf, ReplacesTheFileALinkNames) {
    TempFile file("old record");
    ASSERT_EQ(chmod(file.path().c_str(), 0640), 0);
    const std::string link = file.path() + ".link";
    ASSERT_EQ(symlink(file.path().c_str(), link.c_str()), 0);
    Game game = busy_game();
    save_sgf_game(game, link, record_score);
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(file.path()), game_to_sgf(game, record_score));
    std::remove(link.c_str());
}

}  // namespace
