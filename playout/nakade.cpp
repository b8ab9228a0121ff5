/*
 * Gathers the empty region around a point by flood fill, then recognises its shape by how many
 * empty neighbours its points have. At most one point is added, and none for a region of one, two
 * or more than six points, or for a shape not matched here.
 */
#include "playout/nakade.h"

namespace {
bool is_corner(const Board& board, int vertex) {
    auto xy = board.vertex_to_xy(vertex);
    int last = board.size - 1;
    return (xy.first == 0 || xy.first == last) && (xy.second == 0 || xy.second == last);
}
}  // namespace

// The vital point of a small empty region enclosed by stones of colour a.
void add_nakade_point(const Board& board, int a, int p, FixedList<int32_t, 256>& candidates) {
    // p enters the region unchecked, so it must be an empty point.
    if (board.empty_neighbours(p) == 0) return;
    int region[6];
    int n = 1;
    region[0] = p;
    // n grows inside the loop: region is also the queue of points still to expand.
    for (int i = 0; i < n; i++) {
        for (int d = 0; d < 4; d++) {
            int q = region[i] + board.dirs[d];
            int colour = board.squares[q];
            if (colour == 1 - a) return;
            if (colour != empty_point) continue;
            if (contains(region, n, q)) continue;
            if (n == 6) return;
            region[n++] = q;
        }
    }
    // count[e] is the number of points with e empty neighbours; last[e] identifies a point only
    // where count[e] is 1.
    int count[5] = {0, 0, 0, 0, 0};
    int last[5] = {0, 0, 0, 0, 0};
    bool has_corner = false;
    bool corner_with_two = false;
    for (int i = 0; i < n; i++) {
        int e = board.empty_neighbours(region[i]);
        count[e]++;
        last[e] = region[i];
        if (is_corner(board, region[i])) {
            has_corner = true;
            corner_with_two |= e == 2;
        }
    }
    int vital = 0;
    switch (n) {
    case 3:
        vital = last[2];
        break;
    case 4:
        if (count[3] == 1) {
            // A bent four whose bend is the corner: the other middle point is vital. A straight
            // four or a square adds nothing.
            vital = last[3];
        } else if (count[2] == 2 && count[1] == 2 && corner_with_two) {
            for (int i = 0; i < n; i++) {
                if (!is_corner(board, region[i]) && board.empty_neighbours(region[i]) == 2) vital = region[i];
            }
        }
        break;
    case 5:
        // A square with a tail has its vital point where the tail joins; a cross has it in the
        // centre.
        if (count[1] == 1 && count[3] == 1) {
            vital = last[3];
        } else if (count[4] == 1) {
            vital = last[4];
        }
        break;
    case 6:
        if (count[1] == 2 && count[4] == 1) {
            vital = last[4];
        } else if (count[2] == 4 && count[3] == 2 && has_corner) {
            // Two by three in the corner: both middle points have three empty neighbours, and the
            // one with a stone of a beside it, not the board's edge, is taken.
            for (int i = 0; i < n; i++) {
                int q = region[i];
                if (!is_corner(board, q) && board.empty_neighbours(q) == 3 &&
                    board.colour_neighbours(a, q) == 1 && board.colour_neighbours(1 - a, q) == 0) {
                    vital = q;
                }
            }
        }
        break;
    default:
        break;
    }
    if (vital > 0) candidates.push_back(vital);
}
