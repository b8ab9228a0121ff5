#include "playout/final_score.h"

#include "board/rng.h"
#include "playout/playout.h"

std::vector<bool> dead_stones(const Position& pos, OwnershipStats& ownership) {
    std::vector<bool> dead(max_vertices, false);
    int survived[max_vertices] = {};
    for (int k = 0; k < 256; k++) {
        Position copy = pos;
        Playout playout;
        playout.run(copy, true, false, ownership);
        for (int x = 0; x < pos.size; x++) {
            for (int y = 0; y < pos.size; y++) {
                const int v = pos.vertex_of(x, y);
                if (copy.squares[v] == pos.squares[v]) survived[v]++;
            }
        }
    }
    for (int x = 0; x < pos.size; x++) {
        for (int y = 0; y < pos.size; y++) {
            const int v = pos.vertex_of(x, y);
            if (survived[v] < 128) dead[v] = true;
        }
    }
    return dead;
}

float final_score(const Position& pos, OwnershipStats& ownership) {
    Position copy = pos;
    const std::vector<bool> dead = dead_stones(copy, ownership);
    for (int v = 0; v < pos.num_vertices; v++) {
        if (dead[v] && copy.squares[v] != off_board) copy.squares[v] = empty_point;
    }
    return copy.tromp_taylor_score(static_cast<float>(pos.handicap) + pos.komi);
}

float seeded_final_score(const Position& position, OwnershipStats& ownership) {
    constexpr int32_t result_seed = 5489;
    Rng& rng = global_rng();
    const Rng saved = rng;
    rng.seed(result_seed);
    const float score = final_score(position, ownership);
    rng = saved;
    return score;
}
