#pragma once

#include <bitset>
#include <cctype>
#include <initializer_list>
#include <string>

#include "board/position.h"
#include "playout/ownership.h"

// Vertex of a move text such as "d4" (column letters skip i).
inline int vertex_at(const Board& board, const std::string& text) {
    int letter = std::tolower(text[0]) - 'a';
    if (letter > 8) letter--;
    int row = std::stoi(text.substr(1)) - 1;
    return board.vertex_of(letter, row);
}

// A position of the given size with stones placed by play_move, in order.
inline Position position_with(int size, float komi, std::initializer_list<const char*> black_stones,
                              std::initializer_list<const char*> white_stones) {
    Position pos;
    pos.init(size, komi);
    for (const char* text : black_stones) pos.play_move(black, vertex_at(pos, text));
    for (const char* text : white_stones) pos.play_move(white, vertex_at(pos, text));
    pos.to_move = black;
    return pos;
}

// Records into stats `count` playouts in which black owned exactly `owned`
// of the points and won `black_wins` of them.
inline void record_playouts(OwnershipStats& stats, const std::bitset<max_vertices>& owned, int count,
                            int black_wins) {
    for (int i = 0; i < count; i++) stats.add_playout(owned, i < black_wins);
}
