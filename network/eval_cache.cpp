/*
 * Keeps finished network outputs in a hash table that several threads can use at once. A lookup or
 * store holds the lock of one bucket while it copies, so threads in different buckets do not wait
 * for each other.
 */
#include "network/eval_cache.h"

#include <algorithm>
#include <functional>

#include "board/spinlock.h"

namespace {

// The finaliser of splitmix64: a bijection that spreads every input bit.
uint64_t mix(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t eval_cache_key(const InputPlanes& planes, int symmetry) {
    uint64_t key = mix(0x9E3779B97F4A7C15ull + static_cast<uint64_t>(symmetry));
    for (const InputPlane& plane : planes) key = mix(key ^ std::hash<InputPlane>()(plane));
    // Key 0 marks an unused entry, so a hash of 0 is moved to 1.
    return key == 0 ? 1 : key;
}

// Rounds up to whole buckets: 5 entries give 3 buckets with room for 6, and 0 entries still give
// one, which keeps the modulo in bucket_of from dividing by zero.
EvalCache::EvalCache(size_t entries) : buckets_(std::max<size_t>(1, (entries + 1) / 2)) {}

bool EvalCache::lookup(uint64_t key, std::vector<float>& probabilities) {
    lookups_.fetch_add(1, std::memory_order_relaxed);
    Bucket& bucket = bucket_of(key);
    SpinLockGuard guard(bucket.lock);
    for (uint8_t way = 0; way < 2; way++) {
        const Entry& entry = bucket.ways[way];
        if (entry.key != key) continue;
        std::copy(entry.probabilities.begin(), entry.probabilities.end(), probabilities.begin());
        bucket.recent = way;
        hits_.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    return false;
}

void EvalCache::store(uint64_t key, const std::vector<float>& probabilities) {
    Bucket& bucket = bucket_of(key);
    SpinLockGuard guard(bucket.lock);
    // A key evaluated by two threads at once keeps its one entry.
    uint8_t way = 1 - bucket.recent;
    if (bucket.ways[0].key == key) way = 0;
    if (bucket.ways[1].key == key) way = 1;
    Entry& entry = bucket.ways[way];
    entry.key = key;
    std::copy(probabilities.begin(), probabilities.begin() + points, entry.probabilities.begin());
    // A new bucket has recent at 0, so its first key goes to way 1, the second to way 0, and a
    // third replaces the first unless a lookup has hit that one since.
    bucket.recent = way;
}

size_t EvalCache::occupied() const {
    size_t count = 0;
    for (const Bucket& bucket : buckets_) {
        // One bucket is locked at a time, so the total is no snapshot while other threads store.
        SpinLockGuard guard(bucket.lock);
        count += (bucket.ways[0].key != 0) + (bucket.ways[1].key != 0);
    }
    return count;
}

EvalCacheCounts EvalCache::counts() const {
    return {lookups_.load(std::memory_order_relaxed), hits_.load(std::memory_order_relaxed)};
}
