/*
 * Answers questions about strings, eyes and possible moves without changing the board. The cheap
 * answers come straight from the stored neighbour and liberty counts. Where it matters which
 * points the liberties are, the code walks the string and gathers them up to a small limit, and
 * where the outcome of a move matters it plays on a copy. Empty and border points read as having a
 * huge number of liberties, so tests for few liberties pass them by.
 */
#include "board/board.h"

namespace {

// Appends the empty neighbours of the string at s not yet in the list,
// stopping once the list holds limit entries.
void collect_liberties(const Board& b, int s, int* libs, int& count, int limit) {
    // The list may arrive partly filled, and its entries count towards the limit; libs therefore
    // needs room for limit entries and no more.
    if (count >= limit) return;
    b.any_stone(s, [&](int p) {
        if (b.empty_neighbours(p) == 0) return false;
        for (int d = 0; d < 4; d++) {
            const int n = p + b.dirs[d];
            if (b.squares[n] == empty_point && !contains(libs, count, n)) {
                libs[count++] = n;
                if (count >= limit) return true;
            }
        }
        return false;
    });
}

}  // namespace

// An own string with two liberties still has one after this point is filled, and an enemy string
// with one is captured; either saves the move.
bool Board::is_suicide(int vertex, int colour) const {
    if (empty_neighbours(vertex) != 0) return false;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        const int sq = squares[n];
        const int libs = libs_at(n);
        if (sq == colour && libs >= 2) return false;
        if (sq == 1 - colour && libs <= 1) return false;
    }
    return true;
}

// Playing here takes one liberty from a friendly string, so three leave at least two. False only
// means that these quick tests did not settle it.
bool Board::is_plainly_safe(int colour, int vertex) const {
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        const int sq = squares[n];
        const int libs = libs_at(n);
        if (sq == 1 - colour && libs <= 1) return true;
        if (sq == colour && libs >= 3) return true;
    }
    return false;
}

bool Board::is_self_atari(int colour, int vertex) const {
    if (empty_neighbours(vertex) >= 2) return false;
    if (is_plainly_safe(colour, vertex)) return false;
    // At most one neighbour is empty here and nothing is captured, so a stone without friends ends
    // with one liberty or none.
    if (colour_neighbours(colour, vertex) == 0) return true;

    // The played point itself is never a liberty.
    int libs[3] = {vertex, 0, 0};
    int count = 1;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        const int sq = squares[n];
        if (sq == empty_point) {
            if (contains(libs, count, n)) continue;
            if (count == 2) return false;
            libs[count++] = n;
        } else if (sq == colour && libs_at(n) > 1) {
            collect_three_liberties(n, libs, count);
            if (count > 2) return false;
        }
    }
    return true;
}

int Board::min_enemy_liberties(int colour, int vertex) const {
    int fewest = no_enemy_string;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        if (squares[n] == 1 - colour && libs_at(n) < fewest) fewest = libs_at(n);
    }
    return fewest;
}

// Returns 0 when the string has more than one liberty. Vertex 0 is a corner of the border ring, so
// it can't be mistaken for a real liberty.
int Board::atari_liberty(int stone) const {
    if (libs_at(stone) > 1) return 0;
    int liberty = 0;
    any_stone(stone, [&](int p) {
        for (int d = 0; d < 4; d++) {
            const int n = p + dirs[d];
            if (squares[n] == empty_point) {
                liberty = n;
                return true;
            }
        }
        return false;
    });
    return liberty;
}

void Board::collect_two_liberties(int stone, int* libs, int& count) const {
    collect_liberties(*this, stone, libs, count, 2);
}

void Board::collect_three_liberties(int stone, int* libs, int& count) const {
    collect_liberties(*this, stone, libs, count, 3);
}

// The first number is for colour playing at vertex, the second for the opponent playing there. A
// suicidal move gives 0 without being tried.
std::pair<int, int> Board::liberties_after_move(int colour, int vertex) const {
    int result[2];
    for (int i = 0; i < 2; i++) {
        const int c = i == 0 ? colour : 1 - colour;
        if (is_suicide(vertex, c)) {
            result[i] = 0;
            continue;
        }
        Board copy = *this;
        copy.place_stone(c, vertex);
        result[i] = copy.libs_at(vertex);
    }
    return {result[0], result[1]};
}

bool Board::caught_in_ladder(int colour, int vertex, int depth) const {
    // Past this depth the search gives up and reports no ladder, which bounds the branching below.
    if (depth > 5) return false;
    const int fewest = min_enemy_liberties(colour, vertex);
    // A neighbouring enemy string already in atari can be captured, so the ladder is taken as
    // broken. With no enemy string the value is 100 and the test passes.
    if (fewest <= 1) return false;

    const int escaper = to_move;
    const int chaser = 1 - to_move;
    Board a = *this;
    a.place_stone(escaper, vertex);
    if (a.squares[vertex] == empty_point) return true;

    int s = vertex;
    for (;;) {
        const int libs = a.libs_at(s);
        if (libs <= 1) return true;
        if (libs >= 3) return false;
        // s is the stone just played; an enemy string in atari beside it gives the escaper a
        // capture.
        if (a.min_enemy_liberties(colour, s) == 1) return false;

        int l[3];
        int count = 0;
        a.collect_two_liberties(s, l, count);
        const int e1 = a.empty_neighbours(l[0]);
        const int e2 = a.empty_neighbours(l[1]);
        if (e1 == 3 && e2 == 3) return false;

        // When both liberties are equally open, neither is the obvious one for the chaser, so each
        // is tried on its own copy with the escaper running to the other. One success is enough.
        // The recursive call takes the escaper from to_move.
        if (e1 == e2) {
            Board b = a;
            b.place_stone(chaser, l[0]);
            const bool first = b.caught_in_ladder(colour, l[1], depth + 1);
            b = a;
            b.place_stone(chaser, l[1]);
            const bool second = b.caught_in_ladder(colour, l[0], depth + 1);
            return first || second;
        }

        // The chaser takes the more open liberty and leaves the narrower one: with 2 and 1 empty
        // neighbours it plays l[0].
        a.place_stone(chaser, e1 > e2 ? l[0] : l[1]);
        // Zero here means the string still has more than one liberty after the chaser's move, so
        // it got away.
        const int t = a.atari_liberty(s);
        if (t == 0) return false;
        a.place_stone(escaper, t);
        if (a.squares[t] == empty_point) return true;
        s = t;
    }
}

bool Board::is_eye(int colour, int vertex) const {
    if (!(neighbour_counts[vertex] & eye_mask[colour])) return false;
    int counts[4] = {0, 0, 0, 0};
    // The four diagonals, a row being size + 2 wide: on 9x9 the offsets are -12, -10, 10 and 12.
    // Border diagonals count as one enemy in total, even the three at a corner.
    counts[squares[vertex - size - 3]]++;
    counts[squares[vertex - size - 1]]++;
    counts[squares[vertex + size + 1]]++;
    counts[squares[vertex + size + 3]]++;
    // Inside, one enemy diagonal is allowed; on an edge none.
    return counts[1 - colour] + (counts[off_board] > 0) < 2;
}

bool Board::not_own_eye(int vertex) const { return !is_eye(to_move, vertex); }

// Gives the size of the first capturable string in dirs order; further strings captured by the
// same move are not added.
int Board::capture_size(int colour, int vertex) const {
    if (colour_neighbours(1 - colour, vertex) == 0) return 0;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        if (squares[n] == 1 - colour && libs_at(n) <= 1) return string_size[string_id[n]];
    }
    return 0;
}

int Board::neighbour_strings(int vertex, int ids[4]) const {
    int count = 0;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        if (squares[n] > white || contains(ids, count, string_id[n])) continue;
        ids[count++] = string_id[n];
    }
    return count;
}

std::vector<int> Board::adjacent_strings(int vertex) const {
    int ids[4];
    // The call fills ids while the arguments are being evaluated, before the constructor copies
    // the range.
    return std::vector<int>(ids, ids + neighbour_strings(vertex, ids));
}

int Board::saved_atari_size(int colour, int vertex) const {
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        if (squares[n] != colour || libs_at(n) > 1) continue;
        const int liberty = atari_liberty(n);
        // Extending at the last liberty must leave the string out of atari. If it does not, the
        // loop goes on to the next neighbour.
        if (liberty > 0 && !is_self_atari(colour, liberty)) return string_size[string_id[n]];
    }
    return 0;
}
