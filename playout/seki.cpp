#include "playout/seki.h"

#include "playout/nakade.h"

namespace {

// Whether the side around the empty region of size points at point (a
// captured string) cannot make two eyes in it: three points or fewer, a
// square four, or a shape with a vital point.
bool one_eye_region(const Board& board, int around, int point, int size) {
    if (size <= 3) return true;
    if (size > 6) return false;
    FixedList<int32_t, 256> vital;
    add_nakade_point(board, around, point, vital);
    if (!vital.empty()) return true;
    if (size != 4) return false;
    // Four points with two neighbours in the region each: the square.
    int region[4] = {point, 0, 0, 0};
    int count = 1;
    for (int i = 0; i < count; i++) {
        if (board.empty_neighbours(region[i]) != 2) return false;
        for (int d = 0; d < 4; d++) {
            const int n = region[i] + board.dirs[d];
            if (board.squares[n] == empty_point && !contains(region, count, n) && count < 4) region[count++] = n;
        }
    }
    return true;
}

// The liberty other than vertex of the string at stone, or 0.
int other_liberty(const Board& board, int stone, int vertex) {
    int libs[2] = {0, 0};
    int count = 0;
    board.collect_two_liberties(stone, libs, count);
    for (int i = 0; i < count; i++) {
        if (libs[i] != vertex) return libs[i];
    }
    return 0;
}

}  // namespace

bool fills_seki_liberty(const Board& board, int colour, int vertex) {
    const int other = 1 - colour;
    int last = 0;
    for (int d = 0; d < 4; d++) {
        if (board.squares[vertex + board.dirs[d]] == empty_point) last = vertex + board.dirs[d];
    }
    int ids[4];
    const int id_count = board.neighbour_strings(vertex, ids);
    int own[4];
    int own_count = 0;
    int pressed[4];
    int pressed_count = 0;
    for (int i = 0; i < id_count; i++) {
        if (board.squares[ids[i]] == colour) own[own_count++] = ids[i];
        if (board.squares[ids[i]] == other && board.libs_at(ids[i]) == 2) pressed[pressed_count++] = ids[i];
    }
    if (own_count == 0 || pressed_count == 0 || !board.is_self_atari(colour, vertex)) return false;

    // The one liberty the joined string keeps, and its size.
    int size = 1;
    for (int i = 0; i < own_count; i++) {
        size += board.string_size[board.string_id[own[i]]];
        if (last == 0) last = other_liberty(board, own[i], vertex);
    }
    if (last == 0) return false;
    bool shares_last = false;
    for (int i = 0; i < pressed_count; i++) {
        if (other_liberty(board, pressed[i], vertex) != last) return true;
        shares_last = true;
    }
    if (!shares_last || size <= 3) return false;
    if (size > 6) return true;
    Board captured = board;
    captured.place_stone(colour, vertex);
    captured.place_stone(other, last);
    return !one_eye_region(captured, other, vertex, size);
}
