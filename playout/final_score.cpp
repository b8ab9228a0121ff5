#include "playout/final_score.h"

#include "board/rng.h"
#include "playout/playout.h"

namespace {

// Whether the point v of start is still its colour's after the playout to
// end. For the judgement a stone's point may also end as an empty point
// that its colour's stones enclose: stones given up in a nakade leave their
// point to their own side, and are not dead.
template <bool judgement>
bool point_kept(const Position& start, const Position& end, int v) {
    const int colour = start.squares[v];
    if (end.squares[v] == colour) return true;
    if constexpr (judgement) {
        return colour != empty_point && end.squares[v] == empty_point && (end.neighbour_counts[v] & eye_mask[colour]);
    } else {
        return false;
    }
}

template <bool judgement>
std::vector<bool> stones_lost(const Position& pos, OwnershipStats& ownership) {
    std::vector<bool> dead(max_vertices, false);
    int survived[max_vertices] = {};
    for (int k = 0; k < 256; k++) {
        Position copy = pos;
        Playout playout;
        if constexpr (judgement) {
            // The game's own passes do not count towards the playout's end.
            copy.passes = 0;
            playout.run_judgement(copy, ownership);
        } else {
            playout.run(copy, true, false, ownership);
        }
        for (int x = 0; x < pos.size; x++) {
            for (int y = 0; y < pos.size; y++) {
                const int v = pos.vertex_of(x, y);
                if (point_kept<judgement>(pos, copy, v)) survived[v]++;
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

// The judgement marks whole strings: a string with one stone judged dead is
// dead, so the score removes what final_status_list names.
void mark_whole_strings(const Position& pos, std::vector<bool>& dead) {
    for (int x = 0; x < pos.size; x++) {
        for (int y = 0; y < pos.size; y++) {
            const int v = pos.vertex_of(x, y);
            if (!dead[v] || (pos.squares[v] != black && pos.squares[v] != white)) continue;
            pos.for_each_stone(v, [&dead](int stone) { dead[stone] = true; });
        }
    }
}

float score_without(const Position& pos, const std::vector<bool>& dead) {
    Position copy = pos;
    for (int v = 0; v < pos.num_vertices; v++) {
        if (dead[v] && copy.squares[v] != off_board) copy.squares[v] = empty_point;
    }
    return copy.tromp_taylor_score(static_cast<float>(pos.handicap) + pos.komi);
}

}  // namespace

std::vector<bool> dead_stones(const Position& pos, OwnershipStats& ownership) {
    // The playouts draw from a fixed seed, so a position is always judged
    // alike; the thread's generator goes on afterwards where it was.
    constexpr int32_t judgement_seed = 5489;
    Rng& rng = global_rng();
    const Rng saved = rng;
    rng.seed(judgement_seed);
    std::vector<bool> dead = stones_lost<true>(pos, ownership);
    rng = saved;
    mark_whole_strings(pos, dead);
    return dead;
}

float final_score(const Position& pos, OwnershipStats& ownership) {
    return score_without(pos, dead_stones(pos, ownership));
}

float pass_decision_score(const Position& pos, OwnershipStats& ownership) {
    return score_without(pos, stones_lost<false>(pos, ownership));
}
