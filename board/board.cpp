/*
 * Keeps a Go board up to date stone by stone, so that liberties, neighbour counts and the list of
 * empty points can be read without a scan. A string is a circular list through next_stone, and its
 * id is one of its own stones, whose slots hold the string's size and liberty count. Placing and
 * removing stones adjust these numbers around each changed point, and joining two strings relabels
 * the absorbed one. reset must run first, since the other methods rely on the offsets, counts and
 * sentinel slot it sets up.
 */
#include "board/board.h"

#include "board/stone_placement.h"

void Board::reset(int n) {
    size = n;
    to_move = black;
    num_vertices = (n + 2) * (n + 2);
    prisoners[0] = prisoners[1] = 0;
    stone_count[0] = stone_count[1] = 0;
    empty_count = 0;
    pending_captures.clear();

    const int row = n + 2;
    dirs[0] = -row;
    dirs[1] = 1;
    dirs[2] = row;
    dirs[3] = -1;
    extra_dirs[0] = -row - 1;
    extra_dirs[1] = -row;
    extra_dirs[2] = -row + 1;
    extra_dirs[3] = -1;
    extra_dirs[4] = 1;
    extra_dirs[5] = row - 1;
    extra_dirs[6] = row;
    extra_dirs[7] = row + 1;

    // Everything starts as border, and the loop below then opens the n x n points, which leaves
    // the outer ring off_board.
    for (int v = 0; v < num_vertices; v++) {
        squares[v] = off_board;
        string_id[v] = no_string;
        neighbour_counts[v] = 0;
    }

    // Column by column from the bottom; an edge axis has one empty and one
    // border neighbour (0x111), an inner axis two empty neighbours (0x200).
    for (int x = 0; x < n; x++) {
        for (int y = 0; y < n; y++) {
            const int v = vertex_of(x, y);
            squares[v] = empty_point;
            empty_index[v] = empty_count;
            empty_points[empty_count++] = v;
            // The hex digits count black, white and empty neighbours from the lowest up, with
            // border counted as both colours. A corner gets 0x222; black stones on its two
            // neighbours make it 0x024, and the black digit 4 sets the eye bit.
            neighbour_counts[v] += (x == 0 || x == n - 1) ? 0x111 : 0x200;
            neighbour_counts[v] += (y == 0 || y == n - 1) ? 0x111 : 0x200;
        }
    }

    // Empty and border points share this slot, so their liberties can be read and adjusted without
    // a test. The large start value keeps them from looking like a string in atari.
    string_id[no_string] = no_string;
    next_stone[no_string] = no_string;
    string_libs[no_string] = 16384;
}

// Adds delta to the neighbour counts around vertex and step to the
// liberties of each distinct neighbouring string.
static inline void shift_neighbours(Board& b, int vertex, uint16_t delta, int step) {
    const int n0 = vertex + b.dirs[0], n1 = vertex + b.dirs[1];
    const int n2 = vertex + b.dirs[2], n3 = vertex + b.dirs[3];
    b.neighbour_counts[n0] += delta;
    b.neighbour_counts[n1] += delta;
    b.neighbour_counts[n2] += delta;
    b.neighbour_counts[n3] += delta;

    const int s0 = b.string_id[n0], s1 = b.string_id[n1];
    const int s2 = b.string_id[n2], s3 = b.string_id[n3];
    b.string_libs[s0] += step;
    if (s1 != s0) b.string_libs[s1] += step;
    if (s2 != s0 && s2 != s1) b.string_libs[s2] += step;
    if (s3 != s0 && s3 != s1 && s3 != s2) b.string_libs[s3] += step;
}

// A black stone adds 1 - 256, which wraps in 16 bits but still sums correctly: 0x200 becomes
// 0x101, one black and one empty neighbour. The filled point also costs each adjoining string one
// liberty.
void Board::add_to_neighbours(int vertex, int colour) {
    shift_neighbours(*this, vertex, static_cast<uint16_t>((1 << (4 * colour)) - 256), -1);
}

void Board::remove_from_neighbours(int vertex, int colour) {
    shift_neighbours(*this, vertex, static_cast<uint16_t>(256 - (1 << (4 * colour))), 1);
}

// Returns the number of stones taken off. next_stone is left alone, because the walk still reads
// it after each stone is cleared.
int Board::remove_string(int stone) {
    const int colour = squares[stone];
    int removed = 0;
    for_each_stone(stone, [&](int p) {
        squares[p] = empty_point;
        string_id[p] = no_string;
        stone_count[colour]--;
        remove_from_neighbours(p, colour);
        empty_index[p] = empty_count;
        empty_points[empty_count++] = p;
        removed++;
    });
    return removed;
}

void Board::merge_strings(int keep, int absorb) {
    string_size[keep] += string_size[absorb];

    for_each_stone(absorb, [&](int p) {
        for (int d = 0; d < 4; d++) {
            const int n = p + dirs[d];
            // A liberty of the absorbed stone counts only if it does not touch keep already.
            // Relabelling each stone after its scan makes a liberty shared with a later stone
            // count once.
            if (squares[n] != empty_point) continue;
            const bool known = string_id[n + dirs[0]] == keep || string_id[n + dirs[1]] == keep ||
                               string_id[n + dirs[2]] == keep || string_id[n + dirs[3]] == keep;
            if (!known) string_libs[keep]++;
        }
        string_id[p] = keep;
    });

    // Swapping the two successors splices the circular lists into one. The strings must be
    // different: within a single list the same swap would cut it in two.
    const uint16_t tmp = next_stone[keep];
    next_stone[keep] = next_stone[absorb];
    next_stone[absorb] = tmp;
}

namespace {
// A plain board has no keys to keep.
struct PlainKeys {
    static constexpr bool eye_suicide_stays = true;
    Board& board;
    void stone_placed(int, int) {}
    int remove_string(int stone) { return board.remove_string(stone); }
    void prisoners_changed(int, int, int) {}
};
}  // namespace

int Board::place_stone(int colour, int vertex) {
    if (neighbour_counts[vertex] & eye_mask[1 - colour]) return place_stone_in_eye(colour, vertex);
    return place_stone_with(*this, colour, vertex, PlainKeys{*this});
}

int Board::place_stone_in_eye(int colour, int vertex) {
    return place_stone_with(*this, colour, vertex, PlainKeys{*this});
}

// The inverse of vertex_of: on 9x9 a row is 11 wide, so vertex 38 gives x = 38 % 11 - 1 = 4 and y
// = 38 / 11 - 1 = 2.
std::pair<int, int> Board::vertex_to_xy(int vertex) const {
    return {vertex % (size + 2) - 1, vertex / (size + 2) - 1};
}
