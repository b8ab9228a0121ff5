#include "board/zobrist.h"

#include "board/rng.h"

uint64_t zobrist_keys[4][max_vertices];
uint64_t zobrist_prisoner_keys[2][max_prisoner_keys];
uint64_t zobrist_pass_keys[5];

namespace {
uint64_t draw_key(Rng& rng) {
    uint64_t high = rng.next();
    uint64_t low = rng.next();
    return (high << 32) | low;
}
}  // namespace

void init_zobrist_keys(Rng& rng) {
    for (auto& row : zobrist_keys) {
        for (auto& key : row) key = draw_key(rng);
    }
    for (auto& row : zobrist_prisoner_keys) {
        for (auto& key : row) key = draw_key(rng);
    }
    for (auto& key : zobrist_pass_keys) key = draw_key(rng);
}
