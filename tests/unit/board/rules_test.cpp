/*
 * Checks the board's move rules on small diagrams: suicide, self-atari, eyes, liberty counts,
 * captures and ladders. Most boards come from board_from_rows, with the top row first, X for black
 * and O for white. Tests with many similar cases loop over a table and attach the case name to a
 * failure. The ladder tests use 9x9 boards where a chase needs room to run.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board_setup.h"

namespace {

// One diagram with a question about a single point: the answer expected when colour plays there
// or, for the eye test, owns it.
struct PointCase {
    const char* name;
    std::vector<std::string> rows;
    std::string point;
    int colour;
    bool expected;
};

}  // namespace

TEST(BoardRules, Suicide) {
    // a1 has just the neighbours a2 and b1, so their liberties decide each case. In the capture
    // case white a2 is shut in by a3 and b2, so black a1 takes it and lives.
    const PointCase cases[] = {
        {"opponent strings with two liberties", {".....", ".....", ".....", "O....", ".O..."}, "a1", black, true},
        {"same point for their owner", {".....", ".....", ".....", "O....", ".O..."}, "a1", white, false},
        {"captures a string in atari", {".....", ".....", "X....", "OX...", ".O..."}, "a1", black, false},
        {"own strings on their last liberty", {".....", ".....", "O....", "XO...", ".XO.."}, "a1", black, true},
        {"own string keeps a liberty", {".....", ".....", ".....", "XO...", ".O..."}, "a1", black, false},
        {"an empty neighbour", {".....", ".....", ".....", "O....", "..O.."}, "a1", black, false},
    };
    for (const PointCase& c : cases) {
        const Board b = board_from_rows(c.rows);
        // The point comes first here, while is_self_atari and is_eye take the colour first. Both
        // are plain integers, so a swap would still compile.
        EXPECT_EQ(b.is_suicide(point(b, c.point), c.colour), c.expected) << c.name;
    }
}

TEST(BoardRules, SelfAtari) {
    // "Own string of three" counts liberties: black a2 has a1, a3 and b2. In the capture case the
    // stone at a1 ends with one liberty, the freed a2, and the answer is still false. In the last
    // case the joined string keeps a3 and b2, which is enough.
    const PointCase cases[] = {
        {"fills own liberty, one left", {".....", ".....", ".....", "XO...", ".O..."}, "a1", black, true},
        {"one empty neighbour, own string of three", {".....", ".....", ".....", "X....", "..O.."}, "a1", black, false},
        {"one empty neighbour, no own neighbour", {".....", "..O..", ".O.O.", ".....", "....."}, "c3", black, true},
        {"two empty neighbours", {".....", ".....", ".O.O.", ".....", "....."}, "c3", black, false},
        {"captures", {".....", ".....", "X....", "OX...", ".O..."}, "a1", black, false},
        {"joins two strings with one other liberty each", {".....", ".....", "O....", "XO...", ".XO.."}, "a1", black, true},
        {"joins two strings with two other liberties", {".....", ".....", ".....", "X....", ".XO.."}, "a1", black, false},
    };
    for (const PointCase& c : cases) {
        const Board b = board_from_rows(c.rows);
        EXPECT_EQ(b.is_self_atari(c.colour, point(b, c.point)), c.expected) << c.name;
    }
}

TEST(BoardRules, PlainlySafe) {
    const Board own3 = board_from_rows({".....", ".....", ".....", "X....", "..O.."});
    // b1 is empty and the black string at a2 has three liberties. A white stone at a1 would have
    // b1 alone, so the same point fails for white.
    EXPECT_TRUE(own3.is_plainly_safe(black, point(own3, "a1")));
    EXPECT_FALSE(own3.is_plainly_safe(white, point(own3, "a1")));
    const Board capture = board_from_rows({".....", ".....", "X....", "OX...", ".O..."});
    // The captured stone at a2 is enough here, though a1 itself is left with one liberty.
    EXPECT_TRUE(capture.is_plainly_safe(black, point(capture, "a1")));
}

TEST(BoardRules, MinEnemyLiberties) {
    const Board b = board_from_rows({".....", ".....", "X....", "OX...", ".O..."});
    // Black a1 touches a2 with one liberty and b1 with two, and the smaller counts. 100 is the
    // answer when no enemy string touches the point.
    EXPECT_EQ(b.min_enemy_liberties(black, point(b, "a1")), 1);
    EXPECT_EQ(b.min_enemy_liberties(white, point(b, "a1")), 100);
    EXPECT_EQ(b.min_enemy_liberties(black, point(b, "e5")), 100);
    EXPECT_EQ(b.min_enemy_liberties(white, point(b, "c2")), 2);
}

TEST(BoardRules, Eye) {
    // Two enemy diagonals spoil an eye in the centre, as white a4 and c4 do for b3. At the edge or
    // in the corner one is enough, as white b2 is for c1 and a1.
    const PointCase cases[] = {
        {"centre, no enemy diagonal", {".....", "..X..", ".X.X.", "..X..", "....."}, "c3", black, true},
        {"centre, one enemy diagonal", {".....", ".X.O.", "X.X..", ".X.X.", "....."}, "b3", black, true},
        {"centre, two enemy diagonals", {".....", "OXO..", "X.X..", ".X...", "....."}, "b3", black, false},
        {"edge, clean", {".....", ".....", ".....", "..X..", ".X.X."}, "c1", black, true},
        {"edge, one enemy diagonal", {".....", ".....", ".....", ".OX..", ".X.X."}, "c1", black, false},
        {"corner, clean", {".....", ".....", ".....", "X....", ".X..."}, "a1", black, true},
        {"corner, enemy diagonal", {".....", ".....", ".....", "XO...", ".X..."}, "a1", black, false},
        {"empty diagonals do not count", {".....", ".....", ".X...", "X.X..", ".X..."}, "b2", black, true},
        {"other colour's eye", {".....", ".....", ".....", "X....", ".X..."}, "a1", white, false},
        {"a neighbour is empty", {".....", ".....", ".....", "X....", "....."}, "a1", black, false},
    };
    for (const PointCase& c : cases) {
        const Board b = board_from_rows(c.rows);
        EXPECT_EQ(b.is_eye(c.colour, point(b, c.point)), c.expected) << c.name;
    }

    Board b = board_from_rows({".....", ".....", ".....", "X....", ".X..."});
    EXPECT_FALSE(b.not_own_eye(point(b, "a1")));
    // not_own_eye takes no colour and judges for the side to move, so the same black eye gives the
    // opposite answer on white's turn.
    b.to_move = white;
    EXPECT_TRUE(b.not_own_eye(point(b, "a1")));
}

TEST(BoardRules, LibertiesAfterMove) {
    const Board suicide = board_from_rows({".....", ".....", ".....", "O....", ".O..."});
    // The pair holds the liberties colour would have after playing there, then those the opponent
    // would have at the same point. White a1 joins a2 and b1 and has a3, b2 and c1, so 3; black
    // there has 0.
    EXPECT_EQ(suicide.liberties_after_move(black, point(suicide, "a1")), std::make_pair(0, 3));
    EXPECT_EQ(suicide.liberties_after_move(white, point(suicide, "a1")), std::make_pair(3, 0));

    const Board capture = board_from_rows({".....", ".....", ".X...", "XOX..", "....."});
    // Black b1 takes b2 and then has a1, c1 and b2. White b1 joins b2 and has a1 and c1.
    EXPECT_EQ(capture.liberties_after_move(black, point(capture, "b1")), std::make_pair(3, 2));
    EXPECT_EQ(capture.liberties_after_move(white, point(capture, "b1")), std::make_pair(2, 3));

    const Board open = board_from_rows({".....", ".....", ".....", ".....", "....."});
    EXPECT_EQ(open.liberties_after_move(black, point(open, "c3")), std::make_pair(4, 4));
}

TEST(BoardRules, CaptureSizeTakesFirstStringInAtari) {
    // Below c3 and above it sit white strings in atari of different sizes.
    const Board one_first = board_from_rows({".XOX.", ".XOX.", ".....", ".XOX.", "..X.."});
    // The string below is met first, so its size is returned. Here that is 1 although two stones
    // stand above; on the next board it is 2 with one above. The result is neither the largest nor
    // the sum.
    EXPECT_EQ(one_first.capture_size(black, point(one_first, "c3")), 1);
    const Board two_first = board_from_rows({"..X..", ".XOX.", ".....", ".XOX.", ".XOX."});
    EXPECT_EQ(two_first.capture_size(black, point(two_first, "c3")), 2);
    // These strings are white's own, so white captures nothing.
    EXPECT_EQ(two_first.capture_size(white, point(two_first, "c3")), 0);
    const Board none = board_from_rows({".....", ".....", ".....", ".....", "....."});
    EXPECT_EQ(none.capture_size(black, point(none, "c3")), 0);
}

TEST(BoardRules, AdjacentStringsOnceInOrderMet) {
    Board b = board_from_rows({".....", ".....", ".XX..", ".X.O.", "....."});
    const int c2 = point(b, "c2");
    // From c2 the walk meets d2 on the right, then c3 above and b2 on the left. c3 and b2 belong
    // to one string through b3, so it is listed once, after d2.
    EXPECT_EQ(b.adjacent_strings(c2),
              (std::vector<int>{b.string_id[point(b, "d2")], b.string_id[point(b, "b2")]}));
    EXPECT_TRUE(b.adjacent_strings(point(b, "e5")).empty());
}

TEST(BoardRules, LibertyCollection) {
    const Board b = board_from_rows({".....", ".....", ".....", ".....", "XO..."});
    // The answer is the liberty of a string that has exactly one, and 0 otherwise.
    EXPECT_EQ(b.atari_liberty(point(b, "a1")), point(b, "a2"));
    EXPECT_EQ(b.atari_liberty(point(b, "b1")), 0);  // two liberties
    EXPECT_EQ(b.atari_liberty(point(b, "c3")), 0);  // empty point

    // The lone stone c3 walks its liberties below, right, above, left.
    const Board lone = board_from_rows({".....", ".....", "..X..", ".....", "....."});
    const int c3 = point(lone, "c3");
    int libs[3];
    int count = 0;
    // The stone has four liberties, but collecting stops at the second.
    lone.collect_two_liberties(c3, libs, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(libs[0], point(lone, "c2"));
    EXPECT_EQ(libs[1], point(lone, "d3"));

    // The list and count are carried in as well as out. d3 is already present, so the walk adds
    // c2, skips d3, adds c4 and stops at three.
    libs[0] = point(lone, "d3");
    count = 1;
    lone.collect_three_liberties(c3, libs, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(libs[1], point(lone, "c2"));
    EXPECT_EQ(libs[2], point(lone, "c4"));
}

namespace {

// Black c3 has d3 as its last liberty, so running there starts the ladder. The run climbs towards
// the upper right, where g7 lies on the diagonal through c3.
Board ladder_board(const std::vector<std::string>& extra_black,
                   const std::vector<std::string>& extra_white) {
    Board b;
    b.reset(9);
    place_all(b, black, {"c3"});
    place_all(b, white, {"b3", "c2", "c4", "d2"});
    place_all(b, black, extra_black);
    place_all(b, white, extra_white);
    return b;
}

}  // namespace

TEST(BoardRules, Ladder) {
    struct Case {
        const char* name;
        std::vector<std::string> extra_black, extra_white;
        bool caught;
    };
    const Case cases[] = {
        {"runs to the edge", {}, {}, true},
        {"meets a black breaker", {"g7"}, {}, false},
        {"meets a white stone", {}, {"g7"}, true},
    };
    for (const Case& c : cases) {
        const Board b = ladder_board(c.extra_black, c.extra_white);
        const Board before = b;
        EXPECT_EQ(b.caught_in_ladder(black, point(b, "d3"), 0), c.caught) << c.name;
        // The chase is read out without leaving a trace on the board's squares.
        EXPECT_EQ(std::vector<int>(b.squares, b.squares + b.num_vertices),
                  std::vector<int>(before.squares, before.squares + before.num_vertices));
    }
    const Board b = ladder_board({}, {});
    // The last argument alone turns the answer: this board gives caught with 0 and not caught with
    // 6.
    EXPECT_FALSE(b.caught_in_ladder(black, point(b, "d3"), 6));
}

TEST(BoardRules, LadderShortCases) {
    // One liberty right after the move: caught.
    const Board one_lib = board_from_rows({".....", ".....", ".....", ".....", ".O..."});
    // White b1 leaves a black stone at a1 with a2 and nothing else.
    EXPECT_TRUE(one_lib.caught_in_ladder(black, point(one_lib, "a1"), 0));

    // Both liberties with three empty neighbours: not a ladder.
    Board open;
    open.reset(9);
    place_all(open, white, {"d5", "f5"});
    EXPECT_FALSE(open.caught_in_ladder(black, point(open, "e5"), 0));

    // A chasing string in atari next to the point: not a ladder.
    const Board weak = board_from_rows({".....", ".....", "X....", "OX...", "....."});
    // a1 is the last liberty of white a2, so the move captures the chaser.
    EXPECT_FALSE(weak.caught_in_ladder(black, point(weak, "a1"), 0));
}
