#include "search/transposition_table.h"

#include "board/spinlock.h"
#include "search/tree_node.h"

TranspositionTable::TranspositionTable() { allocate(); }

void TranspositionTable::allocate() { entries = std::vector<TranspositionEntry>(slot_count); }

// Nearly every lookup finds the node already as far as its slot, so the
// slot is read first without the lock, and the lock is taken only when the
// slot may hold more visits of this position. A read that races with a store
// decides as if the lookup came just before that store; the copy itself is
// made, after a second test, under the lock as before.
void TranspositionTable::lookup(uint64_t hash, TreeNode& node) {
    TranspositionEntry& slot = entries[slot_of(hash)];
    if (slot.key.load(std::memory_order_relaxed) != hash ||
        slot.visits.load(std::memory_order_relaxed) <= node.visit_count()) {
        return;
    }
    SpinLockGuard guard(slot.lock);
    if (slot.key.load(std::memory_order_relaxed) != hash) return;
    int visits = slot.visits.load(std::memory_order_relaxed);
    if (visits <= node.visit_count()) return;
    SpinLockGuard node_guard(node.lock);
    node.visits.store(visits, std::memory_order_relaxed);
    node.black_value_sum.store(slot.black_value_sum.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void TranspositionTable::store(uint64_t hash, const TreeNode& node) {
    int visits = node.visit_count();
    double sum = node.value_sum();
    TranspositionEntry& slot = entries[slot_of(hash)];
    SpinLockGuard guard(slot.lock);
    slot.key.store(hash, std::memory_order_relaxed);
    slot.black_value_sum.store(sum, std::memory_order_relaxed);
    slot.visits.store(visits, std::memory_order_relaxed);
}

// Near the root every thread stores the same position after every
// simulation. A slot that already holds this position with at least the
// node's visits was written by another thread after this simulation's lookup
// (the lookup and the backup left the node above the slot), so leaving the
// store out is the same as making it just before that other store, which
// then replaces it.
void TranspositionTable::store_after_backup(uint64_t hash, const TreeNode& node) {
    const TranspositionEntry& slot = entries[slot_of(hash)];
    if (slot.key.load(std::memory_order_relaxed) == hash &&
        slot.visits.load(std::memory_order_relaxed) >= node.visit_count()) {
        return;
    }
    store(hash, node);
}

void TranspositionTable::clear() {
    for (TranspositionEntry& slot : entries) {
        slot.key.store(0, std::memory_order_relaxed);
        slot.black_value_sum.store(0.0, std::memory_order_relaxed);
        slot.visits.store(0, std::memory_order_relaxed);
    }
}
