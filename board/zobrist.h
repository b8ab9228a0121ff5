#pragma once

#include <cstdint>

#include "board/board.h"

class Rng;

constexpr uint32_t zobrist_seed = 5489;
constexpr uint64_t hash_initial_value = 0x1234567887654321ULL;
constexpr uint64_t black_to_move_key = 0xABCDABCDABCDABCDULL;
constexpr int max_prisoner_keys = 1458;

extern uint64_t zobrist_keys[4][max_vertices];
extern uint64_t zobrist_prisoner_keys[2][max_prisoner_keys];
extern uint64_t zobrist_pass_keys[5];

// Fills the key tables: two draws per key, the first the high half.
void init_zobrist_keys(Rng& rng);
