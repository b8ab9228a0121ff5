#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

#include "board/board.h"

// Per-point ownership and win counts of the playouts since the last clear.
// Writers serialise on the lock; readers take no lock and read each counter
// atomically. Whoever runs the playouts owns the statistics and hands them
// to the playouts and to their readers (the front end's Engine holds the
// ones of the game's searches).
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

    std::vector<std::atomic<int32_t>> black_owned;
    std::vector<std::atomic<int32_t>> owner_won;
    std::atomic<int32_t> playouts;
    std::atomic<int32_t> black_wins;
    std::atomic<uint8_t> lock;
};
