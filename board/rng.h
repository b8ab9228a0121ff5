#pragma once

#include <cstdint>

// The taus88 combined Tausworthe generator.
class Rng {
public:
    explicit Rng(int32_t seed);  // -1 seeds from the calendar time
    void seed(int32_t seed);
    uint32_t next();

    uint32_t s1, s2, s3;
};

// The process-wide generator; safe to draw from on any thread.
Rng& global_rng();
