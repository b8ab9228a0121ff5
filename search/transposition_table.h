#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class TreeNode;

// One position's statistics. While a node of a live tree owns the slot,
// they are that node's own counters, read through owner; the fields hold
// them once the node is gone. Written under the slot's own lock; the fields
// are atomics so that lookups can read them first without the lock. Slots
// share no lock, so stores of different positions never wait for each other.
struct alignas(32) TranspositionEntry {
    std::atomic<uint64_t> key{0};
    std::atomic<double> black_value_sum{0.0};
    std::atomic<TreeNode*> owner{nullptr};
    std::atomic<int32_t> visits{0};
    std::atomic<uint8_t> lock{0};
};

static_assert(sizeof(TranspositionEntry) == 32, "slots never straddle a cache line");

// Node statistics keyed by position hash, one position per slot, shared by
// every search of one game (SearchMemory). The hash leaves out komi and board
// size, so the table is cleared when a new game starts or either changes.
//
// A node that stores after its backup takes the slot over: from then on its
// counters are the slot's statistics, so its later backups need no write to
// the slot, and threads that pass through it read a slot line nobody writes.
// A node leaves its counters in the slot when it is destroyed.
class TranspositionTable {
public:
    static constexpr std::size_t slot_count = 500000;

    TranspositionTable();
    void allocate();
    // Copies the slot's statistics into the node when the slot holds this
    // hash with more visits.
    void lookup(uint64_t hash, TreeNode& node);
    // The store of a simulation, after the lookup and the backup of the node
    // in the same simulation: the node takes the slot over.
    void store_after_backup(uint64_t hash, TreeNode& node);
    // Writes the counters of the slot's owner into the slot, if node owns it;
    // the node is being destroyed.
    static void release(TranspositionEntry& slot, const TreeNode& node);
    // The visits the slot holds for hash, 0 when it holds another position.
    int stored_visits(uint64_t hash) const;
    // Empties every slot; no search may run meanwhile.
    void clear();

    static std::size_t slot_of(uint64_t hash) { return static_cast<uint32_t>(hash) % slot_count; }

    std::vector<TranspositionEntry> entries;
};
