#pragma once

#include <cstdint>

// u(r): the draw as a single-precision fraction of 2^32, in [0, 1].
inline float unit_draw(uint32_t r) { return static_cast<float>(r) * 0x1p-32f; }

// below(n, r): a number in [0, n) from the top 16 bits of r.
inline uint32_t below_draw(uint32_t n, uint32_t r) { return ((r >> 16) * n) >> 16; }
