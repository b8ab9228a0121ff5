#pragma once

#include "board/board.h"

// The one routine that places a stone, for the plain and the hashed board:
// sets up its string, updates the neighbour counts and liberties, captures,
// merges, takes the point off the empty list and removes a suicide. keys
// sees every change of a point and of the prisoners and removes the
// captured strings: the plain board's keys do nothing else, the hashed
// board's keep its hashes. A stone played into an opponent's eye that
// captures nothing stays without liberties when Keys::eye_suicide_stays (the
// plain board's scratch copies: the ladder reader plays such chasing
// stones). Returns the ko point when the stone, played into an opponent's
// eye, captured exactly one stone; else -1.
template <typename Keys>
int place_stone_with(Board& board, int colour, int vertex, Keys keys) {
    const bool eye = (board.neighbour_counts[vertex] & eye_mask[1 - colour]) != 0;
    board.squares[vertex] = colour;
    board.next_stone[vertex] = vertex;
    board.string_id[vertex] = vertex;
    board.string_libs[vertex] = board.empty_neighbours(vertex);
    board.string_size[vertex] = 1;
    board.stone_count[colour]++;
    keys.stone_placed(colour, vertex);

    board.add_to_neighbours(vertex, colour);

    const int enemy = 1 - colour;
    int captured = 0;
    int ko = -1;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + board.dirs[d];
        const int sq = board.squares[n];
        if (sq == enemy) {
            if (board.string_libs[board.string_id[n]] == 0) {
                captured += keys.remove_string(n);
                ko = n;
            }
        } else if (sq == colour) {
            board.join_with(vertex, n);
        }
    }
    keys.prisoners_changed(colour, board.prisoners[colour], board.prisoners[colour] + captured);
    board.prisoners[colour] += captured;

    board.take_empty(vertex);

    if (eye && Keys::eye_suicide_stays) return captured == 1 ? ko : -1;
    if (board.string_libs[board.string_id[vertex]] == 0) keys.remove_string(vertex);
    return (captured == 1 && eye) ? ko : -1;
}
