#include "playout/territory_maps.h"

#include "playout/ownership.h"

Board copy_without_dead(const Board& board, const OwnershipStats& ownership) {
    Board copy = board;
    for (int x = 0; x < board.size; x++) {
        for (int y = 0; y < board.size; y++) {
            const int v = board.vertex_of(x, y);
            const float black_share = ownership.owner_fraction(black, v);
            if ((board.squares[v] == black && black_share < 0.2f) ||
                (board.squares[v] == white && black_share > 0.8f)) {
                copy.squares[v] = empty_point;
            }
        }
    }
    return copy;
}

std::vector<int32_t> territory_map(const Board& board, const OwnershipStats& ownership) {
    return copy_without_dead(board, ownership).bouzy_map(21);
}

std::vector<int32_t> moyo_map(const Board& board, const OwnershipStats& ownership) {
    return copy_without_dead(board, ownership).bouzy_map(10);
}
