#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/input_planes.h"

// The key of one evaluation: the whole network input (every input plane) and
// the symmetry it is seen under. Never 0.
uint64_t eval_cache_key(const InputPlanes& planes, int symmetry);

struct EvalCacheCounts {
    uint64_t lookups = 0;
    uint64_t hits = 0;
};

// Move probabilities of finished evaluations, a fixed number of entries made
// at construction. Buckets of two entries, each bucket under its own spin
// lock; a new key replaces the entry of its bucket used less recently.
class EvalCache {
public:
    static constexpr size_t points = 361;
    static constexpr size_t default_entries = 16384;  // about 24 MB

    explicit EvalCache(size_t entries = default_entries);

    // Copies the probabilities stored under key into the first 361 floats of
    // probabilities; false when the key is not held.
    bool lookup(uint64_t key, std::vector<float>& probabilities);
    // Stores the first 361 floats of probabilities under key.
    void store(uint64_t key, const std::vector<float>& probabilities);

    size_t capacity() const { return buckets_.size() * 2; }
    // The entries holding a key (a full count, under the bucket locks).
    size_t occupied() const;
    EvalCacheCounts counts() const;

private:
    struct Entry {
        uint64_t key = 0;
        std::array<float, points> probabilities;
    };
    struct Bucket {
        mutable std::atomic<uint8_t> lock{0};
        uint8_t recent = 0;  // the way used last
        Entry ways[2];
    };

    Bucket& bucket_of(uint64_t key) { return buckets_[key % buckets_.size()]; }

    std::vector<Bucket> buckets_;
    std::atomic<uint64_t> lookups_{0};
    std::atomic<uint64_t> hits_{0};
};
