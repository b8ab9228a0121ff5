#include "board/rng.h"

#include <ctime>

Rng::Rng(int32_t seed_value) {
    if (seed_value == -1) seed_value = static_cast<int32_t>(std::time(nullptr));
    seed(seed_value);
}

void Rng::seed(int32_t seed_value) {
    uint32_t s = static_cast<uint32_t>(seed_value);
    if (s == 0) s = 1;
    uint32_t t1 = s * 741103597u;
    uint32_t t2 = t1 * 741103597u;
    uint32_t t3 = t2 * 741103597u;
    s1 = t1 | 2;
    s2 = t2 | 8;
    s3 = t3 | 16;
}

uint32_t Rng::next() {
    uint32_t b = ((s1 << 13) ^ s1) >> 19;
    s1 = ((s1 & 0xFFFFFFFEu) << 12) ^ b;
    b = ((s2 << 2) ^ s2) >> 25;
    s2 = ((s2 & 0xFFFFFFF8u) << 4) ^ b;
    b = ((s3 << 3) ^ s3) >> 11;
    s3 = ((s3 & 0xFFFFFFF0u) << 17) ^ b;
    return s1 ^ s2 ^ s3;
}
