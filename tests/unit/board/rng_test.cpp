/*
 * Pins the generator to exact numbers: its seeding, one full step and the repeatability of a
 * sequence. The tests read and set the state words s1, s2 and s3 directly. The last test covers
 * global_rng, which hands each thread its own generator.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "board/rng.h"

namespace {

TEST(Rng, SeedZeroEqualsSeedOne) {
    Rng zero(0), one(1);
    EXPECT_EQ(zero.s1, one.s1);
    EXPECT_EQ(zero.s2, one.s2);
    EXPECT_EQ(zero.s3, one.s3);
    for (int i = 0; i < 10; i++) EXPECT_EQ(zero.next(), one.next());
}

TEST(Rng, SeedingRule) {
    Rng rng(1);
    // Products wrap at 32 bits, and each builds on the previous product before its OR. The bits 2,
    // 8 and 16 are the lowest that survive the step's masks ~1, ~7 and ~15, so no masked word
    // starts as zero.
    const uint32_t t1 = 741103597u;
    const uint32_t t2 = t1 * 741103597u;
    const uint32_t t3 = t2 * 741103597u;
    EXPECT_EQ(rng.s1, t1 | 2);
    EXPECT_EQ(rng.s2, t2 | 8);
    EXPECT_EQ(rng.s3, t3 | 16);
    rng.seed(5489);
    EXPECT_EQ(rng.s1, (5489u * 741103597u) | 2);
}

// One taus88 step from hand-picked state words.
TEST(Rng, Taus88Step) {
    Rng rng(1);
    // The top bit gives b its value, since 2^31 >> 19 is 0x1000.
    rng.s1 = 0x80000003u;
    rng.s2 = 0x0000000Fu;
    rng.s3 = 0x00000010u;
    // s1: b = ((s1 << 13) ^ s1) >> 19 = 0x1000; (s1 & ~1) << 12 = 0x2000.
    // s2: b = ((0x3C) ^ 0xF) >> 25 = 0; (s2 & ~7) << 4 = 0x80.
    // s3: b = ((0x80) ^ 0x10) >> 11 = 0; (s3 & ~15) << 17 = 0x200000.
    EXPECT_EQ(rng.next(), 0x3000u ^ 0x80u ^ 0x200000u);
    EXPECT_EQ(rng.s1, 0x3000u);
    EXPECT_EQ(rng.s2, 0x80u);
    EXPECT_EQ(rng.s3, 0x200000u);
}

TEST(Rng, SameSeedSameSequence) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; i++) {
        const uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
}

// Each thread has its own generator, seeded apart from the others.
TEST(GlobalRng, ThreadsDrawIndependently) {
    constexpr int threads = 8;
    std::vector<std::vector<uint32_t>> draws(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        // Each worker appends to its own vector, so no lock is needed.
        workers.emplace_back([&draws, t] {
            for (int i = 0; i < 100000; i++) {
                const uint32_t x = global_rng().next();
                if (i < 4) draws[t].push_back(x);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    std::set<std::vector<uint32_t>> distinct(draws.begin(), draws.end());
    // Equal draws would merge in the set, so 8 entries mean that no two threads began alike.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(threads));
    EXPECT_EQ(&global_rng(), &global_rng());
}

}  // namespace
