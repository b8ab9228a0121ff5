#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class TreeNode;

// Written under the slot's own lock; the fields are atomics so that a lookup
// can read them first without the lock. The lock fills the entry's padding,
// and slots share no lock, so stores of different positions never wait for
// each other.
struct TranspositionEntry {
    std::atomic<uint64_t> key{0};
    std::atomic<double> black_value_sum{0.0};
    std::atomic<int32_t> visits{0};
    std::atomic<uint8_t> lock{0};
};

static_assert(sizeof(TranspositionEntry) == 24, "the slot lock fits in the entry's padding");

// Node statistics keyed by position hash, one position per slot, shared by
// every search of one game (SearchMemory). The hash leaves out komi and board
// size, so the table is cleared when a new game starts or either changes.
class TranspositionTable {
public:
    static constexpr std::size_t slot_count = 500000;

    TranspositionTable();
    void allocate();
    // Copies the slot's statistics into the node when the slot holds this
    // hash with more visits.
    void lookup(uint64_t hash, TreeNode& node);
    void store(uint64_t hash, const TreeNode& node);
    // The store of a simulation, after the lookup and the backup of the node
    // in the same simulation.
    void store_after_backup(uint64_t hash, const TreeNode& node);
    // Empties every slot; no search may run meanwhile.
    void clear();

    static std::size_t slot_of(uint64_t hash) { return static_cast<uint32_t>(hash) % slot_count; }

    std::vector<TranspositionEntry> entries;
};
