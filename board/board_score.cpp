/*
 * Scores the board by area and maps each side's influence, with positive numbers in black's favour
 * throughout. One score reads only the stone counters and the empty list; the other floods
 * outwards from the stones of each colour and compares the two reaches. The influence map starts
 * from weighted stones, spreads them over neighbouring points and then wears the edges back, and
 * it can be turned into text for display. The board itself is left unchanged.
 */
#include "board/board.h"
#include "board/diag.h"

// An empty point counts only when all four neighbours are one colour or border; the rest go to
// nobody, so the result suits a board that is nearly filled. With 44 black stones, 36 white, one
// black eye and komi 7.5, it is 45 - 43.5 = 1.5.
float Board::quick_score(float komi) const {
    int b = stone_count[black];
    int w = stone_count[white];
    for (int i = 0; i < empty_count; i++) {
        const int p = empty_points[i];
        if (white_neighbours(p) == 4) {
            w++;
        } else if (black_neighbours(p) == 4) {
            b++;
        }
    }
    return static_cast<float>(b) - (static_cast<float>(w) + komi);
}

std::vector<bool> Board::reach_map(int colour) const {
    std::vector<bool> marks(num_vertices, false);
    uint16_t stack[max_vertices];
    int top = 0;
    for (int v = 0; v < num_vertices; v++) {
        if (squares[v] == colour) {
            marks[v] = true;
            stack[top++] = v;
        }
    }
    // Flood through empty points from the stones.
    while (top > 0) {
        const int p = stack[--top];
        for (int d = 0; d < 4; d++) {
            const int n = p + dirs[d];
            if (squares[n] == empty_point && !marks[n]) {
                // Marking before pushing puts each vertex on the stack at most once, so
                // max_vertices entries are enough.
                marks[n] = true;
                stack[top++] = n;
            }
        }
    }
    return marks;
}

float Board::tromp_taylor_score(float komi) const {
    const std::vector<bool> w = reach_map(white);
    const std::vector<bool> b = reach_map(black);
    float score = -komi;
    for (int v = 0; v < num_vertices; v++) {
        if (squares[v] == off_board) continue;
        // A stone is marked only in its own colour's map, because the flood enters empty points
        // alone. Empty points reached by both colours, or by neither, score nothing, so an empty
        // board gives -komi.
        if (w[v] && !b[v]) score -= 1.0f;
        if (b[v] && !w[v]) score += 1.0f;
    }
    return score;
}

namespace {

void dilate(const Board& board, const std::vector<int>& from, std::vector<int>& to) {
    for (int v = 0; v < board.num_vertices; v++) {
        if (board.squares[v] == off_board) continue;
        int positive = 0, negative = 0;
        for (int d = 0; d < 4; d++) {
            const int n = v + board.dirs[d];
            if (board.squares[n] == off_board) continue;
            positive += from[n] > 0;
            negative += from[n] < 0;
        }
        const int m = from[v];
        int result = m;
        // A point grows only while no neighbour has the opposite sign: a zero with two positive
        // neighbours and no negative one becomes 2, but with one negative neighbour it stays 0.
        // Reading from one map and writing to the other keeps the result independent of scan
        // order.
        if (m >= 0 && negative == 0) result += positive;
        if (m <= 0 && positive == 0) result -= negative;
        to[v] = result;
    }
}

void erode(const Board& board, const std::vector<int>& from, std::vector<int>& to) {
    for (int v = 0; v < board.num_vertices; v++) {
        if (board.squares[v] == off_board) continue;
        bool non_positive = false, non_negative = false;
        for (int d = 0; d < 4; d++) {
            const int n = v + board.dirs[d];
            if (board.squares[n] == off_board) continue;
            non_positive |= from[n] <= 0;
            non_negative |= from[n] >= 0;
        }
        const int m = from[v];
        int result = m;
        // A value moves at most one step towards zero per pass, so it can't change sign. Border
        // neighbours were skipped above, so the board's edge does not wear a point down.
        if (m > 0 && non_positive) result--;
        if (m < 0 && non_negative) result++;
        to[v] = result;
    }
}

}  // namespace

std::vector<int> Board::bouzy_map(int erosions) const {
    std::vector<int> map(num_vertices, 0);
    for (int v = 0; v < num_vertices; v++) {
        if (squares[v] == black) map[v] = 128;
        if (squares[v] == white) map[v] = -128;
    }
    // Copying the map gives next zeros on the border too; the passes skip those entries, so they
    // stay valid through the swaps.
    std::vector<int> next = map;
    for (int i = 0; i < 5; i++) {
        dilate(*this, map, next);
        map.swap(next);
    }
    for (int i = 0; i < erosions; i++) {
        erode(*this, map, next);
        map.swap(next);
    }
    return map;
}

std::string Board::influence_text(const std::vector<int>& map) const {
    static const char* const symbols[3][3] = {
        // black stone, white stone, empty point
        {"X ", "w ", "x "},  // positive
        {"b ", "O ", "o "},  // negative
        {". ", ". ", ". "},  // zero
    };
    std::string text;
    for (int y = size - 1; y >= 0; y--) {
        for (int x = 0; x < size; x++) {
            const int v = vertex_of(x, y);
            const int sign = map[v] > 0 ? 0 : (map[v] < 0 ? 1 : 2);
            // The column is the square's own value, so the table relies on black, white and
            // empty_point being 0, 1 and 2. An empty point with value 12 has sign row 0 and prints
            // as x.
            text += symbols[sign][squares[v]];
        }
        text += "\n";
    }
    return text;
}

void Board::print_influence(std::vector<int> map) const {
    diag_printf("%s", influence_text(map).c_str());
}
