#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

#include "board/board.h"

// Per-point ownership and win counts of the playouts since the last clear.
// Whoever runs the playouts owns the statistics and hands them to the
// playouts and to their readers (the front end's Engine holds the ones of
// the game's searches).
//
// The counts are kept in one shard per CPU, each with its own lock, so that
// search threads on different CPUs never write the same cache line; a
// thread moved to another CPU meanwhile only shares a lock for a moment.
// Readers take no lock and add the shards up, reading each counter
// atomically.
class OwnershipStats {
public:
    OwnershipStats();
    OwnershipStats(const OwnershipStats&) = delete;
    OwnershipStats& operator=(const OwnershipStats&) = delete;

    void clear();
    // Entries from vertices on are left alone (off the grid of the board
    // played; nothing reads them).
    void add_playout(const std::bitset<max_vertices>& black_owned_points, bool black_won,
                     int vertices = max_vertices);
    // Share of the playouts in which colour owned v; NaN with no playouts.
    float owner_fraction(int colour, int vertex) const;
    // How strongly owning v goes with winning; 0 with no playouts.
    float criticality(int vertex) const;

    // Totals over the shards.
    int32_t playouts() const;
    int32_t black_wins() const;
    int32_t black_owned(int vertex) const;
    int32_t owner_won(int vertex) const;

private:
    struct alignas(64) Shard {
        std::atomic<uint8_t> lock;
        std::atomic<int32_t> playouts;
        std::atomic<int32_t> black_wins;
        std::atomic<int32_t> black_owned[max_vertices];
        std::atomic<int32_t> owner_won[max_vertices];
    };

    Shard& own_shard();
    template <typename Read>
    int32_t total(Read read) const;

    int shard_count_;
    std::unique_ptr<Shard[]> shards_;
};
