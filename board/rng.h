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

// The calling thread's generator: each thread draws from its own, started
// from the calendar time and the thread's index.
Rng& global_rng();

// From now on the generators start from seed instead of the calendar time;
// the calling thread's restarts at once (as thread 0). Runs that must repeat
// exactly (the behaviour check) use it with one search thread.
void fix_rng_seed(uint32_t seed);
