#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

// The tuning values of the playout policy.
struct PlayoutFactors {
    float pass_weight = 0.0000141f;
    float far_tactical = 10.89f;
    float self_atari_attack = 0.768f;
    float own_atari = 4.16f;
    float tactical_min_weight = 0.168f;
    float opponent_atari = 9.03f;
    float opponent_two_liberty = 2.58f;
    float own_two_liberty = 1.81f;
    float self_atari = 0.0326f;
};

inline constexpr PlayoutFactors default_playout_factors{};

// Chooses and plays colour's next playout move on pos (without hashing):
// tactical replies to the last move first, then weighted random points.
// Returns the vertex played, pass_move for a pass.
int play_playout_move(Position& pos, int colour, const PlayoutFactors& factors = default_playout_factors);

// The weighted draws of playout moves, for the weight tuner: each draw's
// entries (the raw 3x3 code of the point, -1 for the pass, and the weight
// it was entered with) and the one it chose.
struct DrawLog {
    struct Entry {
        int32_t code;
        float weight;
    };
    struct Draw {
        int32_t colour;
        uint32_t first;  // into entries
        uint32_t count;
        int32_t chosen;  // within the draw; -1 when it chose none of them
    };
    std::vector<Entry> entries;
    std::vector<Draw> draws;

    void clear() {
        entries.clear();
        draws.clear();
    }
};

// play_playout_move with the default factors, adding its draws to log.
int play_logged_playout_move(Position& pos, int colour, DrawLog& log);

// The same policy for the end-of-game judgement, whose random points leave
// out the self-ataris that break a seki (fills_seki_liberty). The search's
// playouts do not use it.
int play_judgement_move(Position& pos, int colour);
