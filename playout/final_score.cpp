#include "board/position.h"
#include "playout/playout.h"

std::vector<bool> Position::dead_stones() const {
    std::vector<bool> dead(max_vertices, false);
    int survived[max_vertices] = {};
    for (int k = 0; k < 256; k++) {
        Position copy = *this;
        Playout playout;
        playout.run(copy, true, false);
        for (int x = 0; x < size; x++) {
            for (int y = 0; y < size; y++) {
                const int v = vertex_of(x, y);
                if (copy.squares[v] == squares[v]) survived[v]++;
            }
        }
    }
    for (int x = 0; x < size; x++) {
        for (int y = 0; y < size; y++) {
            const int v = vertex_of(x, y);
            if (survived[v] < 128) dead[v] = true;
        }
    }
    return dead;
}

float Position::final_score() const {
    Position copy = *this;
    const std::vector<bool> dead = copy.dead_stones();
    for (int v = 0; v < num_vertices; v++) {
        if (dead[v] && copy.squares[v] != off_board) copy.squares[v] = empty_point;
    }
    return copy.tromp_taylor_score(static_cast<float>(handicap) + komi);
}
