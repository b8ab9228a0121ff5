#include "board/rng.h"

#include <atomic>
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

namespace {

// Generators made from now on start from this base, mixed with their
// thread's index; the calendar time until fix_rng_seed is called.
std::atomic<bool> seed_fixed{false};
std::atomic<uint32_t> fixed_seed{0};
std::atomic<uint32_t> threads_seeded{0};

Rng thread_generator() {
    uint32_t index = threads_seeded.fetch_add(1, std::memory_order_relaxed);
    uint32_t base = seed_fixed.load() ? fixed_seed.load() : static_cast<uint32_t>(std::time(nullptr));
    Rng seeded(0);
    seeded.seed(static_cast<int32_t>(base ^ (index * 0x9E3779B9u)));
    return seeded;
}

}  // namespace

Rng& global_rng() {
    thread_local Rng rng = thread_generator();
    return rng;
}

void fix_rng_seed(uint32_t seed) {
    Rng& own = global_rng();
    fixed_seed.store(seed);
    seed_fixed.store(true);
    threads_seeded.store(0);
    own = thread_generator();
}
