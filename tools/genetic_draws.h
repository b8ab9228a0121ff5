#pragma once

#include <cstdint>
#include <vector>

#include "board/rng.h"

// The random steps of the genetic tuner. Each draw uses the top 16 bits h
// of one 32-bit number, scaled to k steps as (h * k) >> 16.
namespace genetic {

constexpr int pool_size = 500;
constexpr int tournament_size = 4;
constexpr float no_error = 1000.0f;

uint32_t scaled_draw(uint32_t draw, uint32_t steps);

// 10 to the power 0.0001 * u - 1 for u drawn below 20000: 0.1 to just under 10.
float fresh_gene(Rng& rng);

// The slot of smallest error among four drawn ones; the first drawn wins a
// tie. Slot 0 when no error is below 1000.
int tournament(const std::vector<float>& errors, Rng& rng);

// Per gene: a mutation (a fresh gene) with chance 3277 / 65536, otherwise
// the father's or the mother's gene with even chances.
std::vector<float> breed(const std::vector<float>& father, const std::vector<float>& mother, Rng& rng);

}  // namespace genetic
