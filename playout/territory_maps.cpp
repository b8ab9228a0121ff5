#include "board/board.h"
#include "playout/ownership.h"

Board Board::copy_without_dead() const {
    const OwnershipStats& stats = OwnershipStats::instance();
    Board copy = *this;
    for (int x = 0; x < size; x++) {
        for (int y = 0; y < size; y++) {
            const int v = vertex_of(x, y);
            const float black_share = stats.owner_fraction(black, v);
            if ((squares[v] == black && black_share < 0.2f) ||
                (squares[v] == white && black_share > 0.8f)) {
                copy.squares[v] = empty_point;
            }
        }
    }
    return copy;
}

std::vector<int32_t> Board::territory_map() const { return copy_without_dead().bouzy_map(21); }

std::vector<int32_t> Board::moyo_map() const { return copy_without_dead().bouzy_map(10); }
