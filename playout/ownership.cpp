#include "playout/ownership.h"

#include "board/spinlock.h"

OwnershipStats::OwnershipStats()
    : black_owned(max_vertices), owner_won(max_vertices), playouts(0), black_wins(0), lock(0) {
    clear();
}

void OwnershipStats::clear() {
    for (int i = 0; i < max_vertices; i++) {
        black_owned[i].store(0, std::memory_order_relaxed);
        owner_won[i].store(0, std::memory_order_relaxed);
    }
    playouts.store(0, std::memory_order_relaxed);
    black_wins.store(0, std::memory_order_relaxed);
}

void OwnershipStats::add_playout(const std::bitset<max_vertices>& black_owned_points, bool black_won,
                                 int vertices) {
    SpinLockGuard guard(lock);
    // Writers are serialised by the lock, so plain loads and stores suffice;
    // they stay atomic for the unlocked readers.
    for (int i = 0; i < vertices; i++) {
        const bool owned = black_owned_points.test(i);
        if (owned) {
            black_owned[i].store(black_owned[i].load(std::memory_order_relaxed) + 1,
                                 std::memory_order_relaxed);
        }
        if (owned == black_won) {
            owner_won[i].store(owner_won[i].load(std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
        }
    }
    playouts.store(playouts.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (black_won) {
        black_wins.store(black_wins.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
}

float OwnershipStats::owner_fraction(int colour, int vertex) const {
    const float f = static_cast<float>(black_owned[vertex].load(std::memory_order_relaxed)) /
                    static_cast<float>(playouts.load(std::memory_order_relaxed));
    return colour == black ? f : 1.0f - f;
}

float OwnershipStats::criticality(int vertex) const {
    const double n = playouts.load(std::memory_order_relaxed);
    const double b = black_wins.load(std::memory_order_relaxed);
    const double o = black_owned[vertex].load(std::memory_order_relaxed);
    const double w = owner_won[vertex].load(std::memory_order_relaxed);
    const double r = 1.0 / n;
    const double c = w * r - (((n - b) * r) * ((n - o) * r) + (b * r) * (o * r));
    const float result = static_cast<float>(c);
    return result > 0.0f ? result : 0.0f;
}
