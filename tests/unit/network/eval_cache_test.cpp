/*
 * Tests the cache of network evaluations on three levels: the key computed from the input planes
 * and a symmetry, the bounded store behind lookup and store, and the cache as passed to NeuralNet
 * calls. The store tests need no network, since they fill entries with made-up values; the last
 * two tests start the engine and compare cached lists with uncached ones. Lookup and hit counts
 * show which path an evaluation took.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

#include "board/rng.h"
#include "tests/unit/network/net_fixture.h"

namespace {

// Black d4, white q16, black d16, white q4: black to move, q4 the last move.
Position four_stones(const std::vector<std::string>& order = {"d4", "q16", "d16", "q4"}) {
    Position pos;
    pos.init(19, 7.5f);
    for (size_t i = 0; i < order.size(); i++) pos.play_move(i % 2 == 0 ? black : white, at(pos, order[i]));
    return pos;
}

uint64_t key_of(const Position& pos, int symmetry) {
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    return eval_cache_key(planes, symmetry);
}

// Scores are compared for exact equality: a cached list must repeat the evaluation, not just come
// near it.
void expect_same_list(const ScoredMoveList& got, const ScoredMoveList& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].vertex, expected[i].vertex);
        EXPECT_EQ(got[i].score, expected[i].score) << "at " << i;
    }
}

// One value at every point makes a mixture of two entries visible, since no single key could have
// produced it.
std::vector<float> filled(float value) { return std::vector<float>(EvalCache::points, value); }

TEST(EvalCache, KeySeparatesEverythingTheInputShows) {
    const Position base = four_stones();
    const uint64_t base_key = key_of(base, 0);
    struct Case {
        const char* name;
        std::function<Position()> make;
        int symmetry;
        bool same;
    };
    // The two cases with another move order reach the same four stones, so only the move planes
    // can tell them apart: the first ends on q16 instead of q4, the second has d4 instead of d16
    // before the last move.
    const std::vector<Case> cases = {
        {"another symmetry", [&] { return base; }, 5, false},
        {"white to move", [&] { Position p = base; p.to_move = white; return p; }, 0, false},
        {"another last move", [] { return four_stones({"d4", "q4", "d16", "q16"}); }, 0, false},
        {"another move before it", [] { return four_stones({"d16", "q16", "d4", "q4"}); }, 0, false},
        {"a ko point", [&] { Position p = base; p.ko_vertex = at(p, "k10"); return p; }, 0, false},
        {"no komi", [&] { Position p = base; p.komi = 0.0f; return p; }, 0, false},
        {"handicap stones", [&] { Position p = base; p.handicap = 2; return p; }, 0, false},
        {"one more stone", [&] { Position p = base; p.play_stone(black, at(p, "k10")); return p; }, 0, false},
        // Counts the input does not show share the key.
        {"other move count and passes", [&] { Position p = base; p.move_number += 10; p.passes = 1; return p; },
         0, true},
        {"other prisoners", [&] { Position p = base; p.prisoners[0] = 3; return p; }, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_of(c.make(), c.symmetry) == base_key, c.same) << c.name;
    }
    std::vector<uint64_t> keys;
    for (int s = 0; s < 8; s++) keys.push_back(key_of(base, s));
    std::sort(keys.begin(), keys.end());
    // After sorting, equal keys would be neighbours and unique would return an iterator before the
    // end, so this holds only if the eight symmetries give eight different keys.
    EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
}

TEST(EvalCache, KeepsItsBoundAndTheEntryUsedLast) {
    EvalCache cache(4);
    ASSERT_EQ(cache.capacity(), 4u);
    std::vector<float> out(EvalCache::points);
    // Two hundred keys against a capacity of four force replacement; values equal to the key let
    // the loop below check what a surviving entry holds.
    for (uint64_t key = 1; key <= 200; key++) cache.store(key, filled(static_cast<float>(key)));
    EXPECT_EQ(cache.occupied(), 4u);
    int held = 0;
    for (uint64_t key = 1; key <= 200; key++) {
        if (!cache.lookup(key, out)) continue;
        held++;
        EXPECT_EQ(out, filled(static_cast<float>(key)));
    }
    EXPECT_EQ(held, 4);
    EXPECT_TRUE(cache.lookup(200, out));

    // One bucket: a lookup keeps its entry when the next key comes in.
    EvalCache one(2);
    one.store(11, filled(11.0f));
    one.store(12, filled(12.0f));
    EXPECT_TRUE(one.lookup(11, out));
    // The lookup made 11 the entry used last, so 13 replaces 12 although 12 was stored later.
    one.store(13, filled(13.0f));
    EXPECT_TRUE(one.lookup(11, out));
    EXPECT_EQ(out, filled(11.0f));
    EXPECT_FALSE(one.lookup(12, out));
    EXPECT_TRUE(one.lookup(13, out));
    // A key stored again keeps its one entry.
    one.store(13, filled(-13.0f));
    EXPECT_TRUE(one.lookup(11, out));
    EXPECT_TRUE(one.lookup(13, out));
    EXPECT_EQ(out, filled(-13.0f));
    // Six lookups were made on this cache, and only the one for 12 missed.
    EXPECT_EQ(one.counts().lookups, 6u);
    EXPECT_EQ(one.counts().hits, 5u);
}

TEST(EvalCache, ThreadsSharingItNeverReadAMixedEntry) {
    EvalCache cache(16);
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&cache, &torn, t] {
            std::mt19937 rng(t);
            std::vector<float> out(EvalCache::points);
            for (int i = 0; i < 20000; i++) {
                // Keys 1 to 64 compete for 16 entries, so threads keep replacing entries that
                // others may be reading.
                const uint64_t key = 1 + rng() % 64;
                if (!cache.lookup(key, out)) {
                    cache.store(key, filled(static_cast<float>(key)));
                } else if (out != filled(static_cast<float>(key))) {
                    torn++;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(cache.counts().lookups, 80000u);
    EXPECT_GT(cache.counts().hits, 0u);
    EXPECT_LE(cache.occupied(), cache.capacity());
}

TEST(EvalCache, HitGivesWhatTheEvaluationGives) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    const Position pos = four_stones();
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    EvalCache cache(64);
    const ScoredMoveList fresh = net->evaluate_symmetry(pos, planes, 3);
    expect_same_list(net->evaluate_symmetry(pos, planes, 3, &cache), fresh);
    expect_same_list(net->evaluate_symmetry(pos, planes, 3, &cache), fresh);
    EXPECT_EQ(cache.counts().lookups, 2u);
    EXPECT_EQ(cache.counts().hits, 1u);

    // The mean of the symmetries takes symmetry 3 from the cache.
    expect_same_list(net->get_scored_moves(pos, SymmetryMode::average, &cache),
                      net->get_scored_moves(pos, SymmetryMode::average));
    // The average adds eight lookups to the two before, 10 in total, and finds only symmetry 3,
    // the second hit. The call without a cache adds nothing to the counts.
    EXPECT_EQ(cache.counts().lookups, 10u);
    EXPECT_EQ(cache.counts().hits, 2u);
}

// A generator seed whose first two draws give one symmetry.
uint32_t seed_repeating_a_symmetry() {
    for (uint32_t seed = 1;; seed++) {
        fix_rng_seed(seed);
        // Shifting a 32-bit draw right by 29 leaves its top three bits, a number from 0 to 7.
        const uint32_t first = global_rng().next() >> 29;
        if (global_rng().next() >> 29 == first) return seed;
    }
}

TEST(EvalCache, RequestsDrawTheirSymmetryAsWithoutIt) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    const Position pos = four_stones();
    const uint32_t seed = seed_repeating_a_symmetry();
    struct Run {
        std::vector<ScoredMoveList> lists;
        uint32_t next_draw = 0;
    };
    // Twice the same position, then the generator's next draw.
    auto run = [&](EvalCache* cache) {
        // Both runs start from the same generator state, so a difference in next_draw can only
        // come from the cache.
        fix_rng_seed(seed);
        Run r;
        for (int i = 0; i < 2; i++) {
            net->request_evaluation(
                pos, [&r](const Position&, const ScoredMoveList& moves) { r.lists.push_back(moves); }, cache);
        }
        r.next_draw = global_rng().next();
        return r;
    };
    const Run plain = run(nullptr);
    EvalCache cache(64);
    const Run cached = run(&cache);
    EXPECT_EQ(cache.counts().lookups, 2u);
    // The seed makes the second request repeat the first one's symmetry, so it must be answered
    // from the cache.
    EXPECT_EQ(cache.counts().hits, 1u);
    EXPECT_EQ(cached.next_draw, plain.next_draw);
    ASSERT_EQ(cached.lists.size(), 2u);
    ASSERT_EQ(plain.lists.size(), 2u);
    for (size_t i = 0; i < 2; i++) expect_same_list(cached.lists[i], plain.lists[i]);
    // The request answered by a hit must leave no evaluation counted as outstanding, either in the
    // engine or for this thread.
    EXPECT_EQ(OpenCLEngine::get()->pending.load(), 0);
    EXPECT_EQ(OpenCLEngine::get()->thread_data.get()->in_flight.load(), 0);
}

}  // namespace
