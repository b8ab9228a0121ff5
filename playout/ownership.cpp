#include "playout/ownership.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "board/spinlock.h"

namespace {

constexpr int max_shards = 64;

int shards_for_machine() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, max_shards);
}

}  // namespace

OwnershipStats::OwnershipStats() : shard_count_(shards_for_machine()), shards_(new Shard[shard_count_]) {
    for (int s = 0; s < shard_count_; s++) shards_[s].lock.store(0, std::memory_order_relaxed);
    clear();
}

void OwnershipStats::clear() {
    for (int s = 0; s < shard_count_; s++) {
        Shard& shard = shards_[s];
        for (int i = 0; i < max_vertices; i++) {
            shard.black_owned[i].store(0, std::memory_order_relaxed);
            shard.owner_won[i].store(0, std::memory_order_relaxed);
        }
        shard.playouts.store(0, std::memory_order_relaxed);
        shard.black_wins.store(0, std::memory_order_relaxed);
    }
}

OwnershipStats::Shard& OwnershipStats::own_shard() {
    const int cpu = sched_getcpu();
    return shards_[cpu < 0 ? 0 : cpu % shard_count_];
}

template <typename Read>
int32_t OwnershipStats::total(Read read) const {
    int32_t sum = 0;
    for (int s = 0; s < shard_count_; s++) sum += read(shards_[s]).load(std::memory_order_relaxed);
    return sum;
}

int32_t OwnershipStats::playouts() const {
    return total([](const Shard& s) -> const std::atomic<int32_t>& { return s.playouts; });
}

int32_t OwnershipStats::black_wins() const {
    return total([](const Shard& s) -> const std::atomic<int32_t>& { return s.black_wins; });
}

int32_t OwnershipStats::black_owned(int vertex) const {
    return total([vertex](const Shard& s) -> const std::atomic<int32_t>& { return s.black_owned[vertex]; });
}

int32_t OwnershipStats::owner_won(int vertex) const {
    return total([vertex](const Shard& s) -> const std::atomic<int32_t>& { return s.owner_won[vertex]; });
}

void OwnershipStats::add_playout(const std::bitset<max_vertices>& black_owned_points, bool black_won,
                                 int vertices) {
    Shard& shard = own_shard();
    SpinLockGuard guard(shard.lock);
    // Writers of a shard are serialised by its lock, so plain loads and
    // stores suffice; they stay atomic for the unlocked readers.
    for (int i = 0; i < vertices; i++) {
        const bool owned = black_owned_points.test(i);
        if (owned) {
            shard.black_owned[i].store(shard.black_owned[i].load(std::memory_order_relaxed) + 1,
                                       std::memory_order_relaxed);
        }
        if (owned == black_won) {
            shard.owner_won[i].store(shard.owner_won[i].load(std::memory_order_relaxed) + 1,
                                     std::memory_order_relaxed);
        }
    }
    shard.playouts.store(shard.playouts.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (black_won) {
        shard.black_wins.store(shard.black_wins.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
}

float OwnershipStats::owner_fraction(int colour, int vertex) const {
    const float f = static_cast<float>(black_owned(vertex)) / static_cast<float>(playouts());
    return colour == black ? f : 1.0f - f;
}

float OwnershipStats::criticality(int vertex) const {
    const double n = playouts();
    const double b = black_wins();
    const double o = black_owned(vertex);
    const double w = owner_won(vertex);
    const double r = 1.0 / n;
    const double c = w * r - (((n - b) * r) * ((n - o) * r) + (b * r) * (o * r));
    const float result = static_cast<float>(c);
    return result > 0.0f ? result : 0.0f;
}
