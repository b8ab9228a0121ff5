/*
 * Pins down queries about connection and life on a fixed board: which strings are linked, which
 * enemy stones near a group are weak, and whether a point is a true eye. Boards are drawn as rows
 * with the top row first, and stones are named by text, then turned into vertices or string ids
 * before comparison. The queries that give lists fill a vector owned by the caller, so the tests
 * check the order, the repeats and what becomes of old contents as well as the members.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader/board_queries.h"
#include "unit/board/board_setup.h"

namespace {

std::vector<int> points(const Board& b, const std::vector<std::string>& texts) {
    std::vector<int> result;
    for (const auto& t : texts) result.push_back(point(b, t));
    return result;
}

// Starts from an empty list, so the string of the stone itself comes first in the result and the
// linked ones follow.
std::vector<int> linked_from(const Board& b, const std::string& stone) {
    std::vector<int> ids;
    linked_strings(b, ids, point(b, stone));
    return ids;
}

int id_of(const Board& b, const std::string& stone) { return b.string_id[point(b, stone)]; }

}  // namespace

// Stones stand for their strings here because the ids are only known once the board has been
// built.
struct LinkCase {
    const char* name;
    std::vector<std::string> rows;
    std::string from;
    std::vector<std::string> linked;  // a stone of each string, in list order
};

// In the centre two strings need two shared liberties to be linked: c4 and e4 share only d4 and
// stay apart, while d3 and e4 share d4 and e3. On the edge one is enough, as d1 is for c1 and e1.
// The chains show that links are followed onwards, b1 to d1 to f1, and that the order depends on
// the starting end.
TEST(LinkedStrings, FollowsSharedLibertiesInDepthFirstOrder) {
    const std::vector<LinkCase> cases = {
        {"lone string", {".......", ".......", ".......", "..XX...", ".......", ".......", "......."},
         "c4", {"c4"}},
        {"one shared liberty in the centre", {".......", ".......", ".......", "..X.X..", ".......",
          ".......", "......."}, "c4", {"c4"}},
        {"one shared liberty on the edge", {".......", ".......", ".......", ".......", ".......",
          ".......", "..X.X.."}, "c1", {"c1", "e1"}},
        {"two shared liberties", {".......", ".......", ".......", "....X..", "...X...", ".......",
          "......."}, "d3", {"d3", "e4"}},
        {"chain from one end", {".........", ".........", ".........", ".........", ".........",
          ".........", ".........", ".........", ".X.X.X..."}, "b1", {"b1", "d1", "f1"}},
        {"chain from the other end", {".........", ".........", ".........", ".........",
          ".........", ".........", ".........", ".........", ".X.X.X..."}, "f1",
         {"f1", "d1", "b1"}},
        {"white strings only", {".......", ".......", ".......", ".......", ".......", ".......",
          "..OXO.."}, "c1", {"c1"}},
    };
    for (const auto& c : cases) {
        const Board b = board_from_rows(c.rows);
        std::vector<int> expected;
        for (const auto& s : c.linked) expected.push_back(id_of(b, s));
        // Comparing whole vectors checks the order too, and would also catch a string listed
        // twice.
        EXPECT_EQ(linked_from(b, c.from), expected) << c.name;
    }
}

TEST(LinkedStrings, AnyStoneGivesTheSameStringsAndKnownIdsAreSkipped) {
    const Board b = board_from_rows({".........", ".........", ".........", ".........", ".........",
                                     ".........", ".........", ".........", "XX.X....."});
    EXPECT_EQ(linked_from(b, "a1"), linked_from(b, "b1"));
    // The list doubles as the record of visited strings: with the id of a1-b1 already in it, a
    // call from b1 adds nothing and does not go on to d1, although c1 links the two.
    std::vector<int> ids = {id_of(b, "a1")};
    linked_strings(b, ids, point(b, "b1"));
    EXPECT_EQ(ids, std::vector<int>{id_of(b, "a1")});

    std::vector<int> scratch, stones;
    // The group of d1 is its own stone plus a1 and b1, linked through c1. The starting string
    // comes first.
    group_stones(b, point(b, "d1"), scratch, stones);
    EXPECT_EQ(stones.size(), 3u);
    EXPECT_EQ(stones[0], id_of(b, "d1"));
    stones.clear();
    string_stones(b, point(b, "a1"), stones);
    EXPECT_EQ(stones.size(), 2u);
    // A string id is also the vertex of one of its stones, which is why it can be compared with an
    // entry of a stone list.
    EXPECT_EQ(stones[0], id_of(b, "a1"));
}

TEST(WithEmptyNeighbours, ListsEmptyNeighboursInDirectionOrderKeepingRepeats) {
    const Board b = board_from_rows({".......", ".......", ".......", "..XX...", ".......",
                                     ".......", "......."});
    // The old values must be gone after the call, even when there are no points to list.
    std::vector<int> out = {1, 2, 3};
    with_empty_neighbours(b, {}, out);
    EXPECT_TRUE(out.empty());
    const int c4 = point(b, "c4");
    with_empty_neighbours(b, {c4}, out);
    // Direction 1 is missing because it leads to the stone on d4; the other three neighbours of c4
    // are empty.
    EXPECT_EQ(out, (std::vector<int>{c4, c4 + b.dirs[0], c4 + b.dirs[2], c4 + b.dirs[3]}));
    const int e3 = point(b, "e3"), d3 = point(b, "d3");
    // Both listed points are empty, so the input need not consist of stones.
    with_empty_neighbours(b, {e3, d3}, out);
    // d3 is listed itself and again as e3's neighbour.
    EXPECT_EQ(std::count(out.begin(), out.end(), d3), 2);
}

TEST(WeakEnemyStones, CountsDiagonalsIgnoresFourLibertiesAndSortsById) {
    const Board b = board_from_rows({".......", ".......", "...XO..", "...X...", ".XO....",
                                     ".......", "O......"});
    // e5 touches d5 and d4; c3 touches d4 diagonally; a1 has 2 liberties
    // but touches nothing.
    std::vector<int> out;
    // White e5 and c3 have three liberties each and count as weak. The points go in as d4, d5, but
    // the result is sorted by vertex, so c3 on the lower row comes before e5.
    weak_enemy_stones(b, points(b, {"d4", "d5"}), out);
    EXPECT_EQ(out, points(b, {"c3", "e5"}));
    const Board open = board_from_rows({".......", ".......", ".......", "...X...", "..O....",
                                        ".......", "......."});
    // The vector still holds the two stones of the call above, so an empty result also shows that
    // it was cleared.
    weak_enemy_stones(open, points(open, {"d4"}), out);
    EXPECT_TRUE(out.empty()) << "a stone with four liberties is not weak";
    weak_enemy_stones(open, {}, out);
    EXPECT_TRUE(out.empty());
    // Several listed points touching one string list its stones once.
    const Board two = board_from_rows({".......", ".......", ".......", "..XXX..", "..OO...",
                                       "..XX...", "......."});
    // White c3-d3 has two liberties, b3 and e3. Each of the three black points touches it, e4 only
    // diagonally through d3, yet both stones appear once.
    weak_enemy_stones(two, points(two, {"c4", "d4", "e4"}), out);
    EXPECT_EQ(out.size(), 2u);
}

// The assumed point is treated as if a black stone stood there, without changing the board.
struct EyeCase {
    const char* name;
    std::vector<std::string> rows;
    std::string assumed;  // "" for none
    std::string point;
    bool eye;
};

// A true eye needs all its neighbours black, counting the assumed stone. In the corner or on the
// edge one bad diagonal spoils it, while the centre tolerates one and fails at two. An empty
// diagonal can be bad as well: with b2 empty a1 is no eye, and assuming a stone on b2 makes it
// one.
TEST(IsTrueEye, CornerEdgeAndCentreWithAndWithoutAssumedStone) {
    const std::vector<EyeCase> cases = {
        {"corner, own diagonal", {".....", ".....", ".....", "XX...", ".X..."}, "", "a1", true},
        {"corner, assumed diagonal", {".....", ".....", ".....", "X....", ".X..."}, "b2", "a1", true},
        {"corner, enemy diagonal", {".....", ".....", ".....", "XO...", ".X..."}, "", "a1", false},
        {"corner, empty weak diagonal", {".....", ".....", ".....", "X....", ".X..."}, "", "a1",
         false},
        {"edge, own diagonals", {".....", ".....", ".....", "..XXX", "..X.X"}, "", "d1", true},
        {"edge, one enemy diagonal", {".....", ".....", ".....", "..XXO", "..X.X"}, "", "d1",
         false},
        {"centre, one enemy diagonal", {".....", ".XXO.", ".X.X.", ".XXX.", "....."}, "", "c3",
         true},
        {"centre, two enemy diagonals", {".....", ".OXO.", ".X.X.", ".XXX.", "....."}, "", "c3",
         false},
        {"three neighbours, none assumed", {".....", ".XXX.", ".X...", ".XXX.", "....."}, "",
         "c3", false},
        {"three neighbours, fourth assumed", {".....", ".XXX.", ".X...", ".XXX.", "....."}, "d3",
         "c3", true},
        {"three neighbours, other point assumed", {".....", ".XXX.", ".X...", ".XXX.", "....."},
         "e5", "c3", false},
        {"enemy neighbour", {".....", ".XXX.", ".X.O.", ".XXX.", "....."}, "", "c3", false},
        {"assumed on the point itself", {".....", ".XXX.", ".X.X.", ".XXX.", "....."}, "c3", "c3",
         false},
    };
    for (const auto& c : cases) {
        const Board b = board_from_rows(c.rows);
        // The query takes -1 when no stone is assumed.
        const int assumed = c.assumed.empty() ? -1 : point(b, c.assumed);
        EXPECT_EQ(is_true_eye(b, assumed, black, point(b, c.point)), c.eye) << c.name;
    }
}

TEST(IsTrueEye, AnOpposingStoneAssumedBreaksTheEye) {
    const Board b = board_from_rows({".....", ".XXX.", ".X.X.", ".XXX.", "....."});
    // This vertex is used on the other two boards below as well, which works because all three are
    // 5x5.
    const int eye = point(b, "c3");
    EXPECT_TRUE(is_true_eye(b, -1, black, eye));
    EXPECT_FALSE(is_true_eye(b, -1, black, eye, eye)) << "on the point";
    // Without the stone at d2 one bad diagonal is allowed in the centre;
    // an opposing stone assumed at b4 makes it two.
    const Board open = board_from_rows({".....", ".XXX.", ".X.X.", ".XX..", "....."});
    EXPECT_TRUE(is_true_eye(open, -1, black, eye));
    // The assumed white stone overrides the black one that stands on b4. Together with the empty
    // d2 that makes two bad diagonals.
    EXPECT_FALSE(is_true_eye(open, -1, black, eye, point(open, "b4")));
    const Board gap = board_from_rows({".....", ".XXX.", ".X...", ".XXX.", "....."});
    // With d3 assumed for both colours the white stone wins. Black's alone would complete the eye.
    EXPECT_FALSE(is_true_eye(gap, point(gap, "d3"), black, eye, point(gap, "d3")));
}

TEST(CountEyeLiberties, CountsTrueEyesCappedAtTwo) {
    const Board three = board_from_rows({"X.X.X.X", "XXXXXXX", ".......", ".......", ".......",
                                         ".......", "......."});
    // There are three eyes, b7, d7 and f7, but the count stops at two because two are enough to
    // live.
    EXPECT_EQ(count_eye_liberties(three, -1, point(three, "a6")), 2);
    const Board one = board_from_rows({"X.XX...", "XXXX...", ".......", ".......", ".......",
                                       ".......", "......."});
    EXPECT_EQ(count_eye_liberties(one, -1, point(one, "a6")), 1);
    // The assumed stone makes the second eye.
    const Board almost = board_from_rows({"X.X..X.", "XXXXXX.", ".......", ".......", ".......",
                                          ".......", "......."});
    EXPECT_EQ(count_eye_liberties(almost, -1, point(almost, "a6")), 1);
    // A stone on e7 closes off d7, whose neighbours c7, d6 and e7 are then all black, as are its
    // diagonals c6 and e6. Together with b7 that gives two.
    EXPECT_EQ(count_eye_liberties(almost, point(almost, "e7"), point(almost, "a6")), 2);
}

TEST(AtariStringTouches, OnlyAStringInAtariOfTheSideNotToMove) {
    Board b = board_from_rows({".......", ".......", "...O...", "..OXO..", ".......", ".......",
                               "......."});
    const int stone = id_of(b, "d4");
    const int liberty = point(b, "d3");
    // The side to move is part of the answer, so it is set by hand: white can take d4 at d3 now,
    // whereas with black to move the same point must give false.
    b.to_move = white;
    EXPECT_TRUE(atari_string_touches(b, liberty, stone));
    EXPECT_FALSE(atari_string_touches(b, point(b, "c3"), stone)) << "not next to the string";
    b.to_move = black;
    EXPECT_FALSE(atari_string_touches(b, liberty, stone)) << "its owner is to move";
    const Board two = board_from_rows({".......", ".......", "...O...", "..OX...", ".......",
                                       ".......", "......."});
    EXPECT_FALSE(atari_string_touches(two, point(two, "d3"), id_of(two, "d4")));
}
