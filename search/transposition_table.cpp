#include "search/transposition_table.h"

#include "board/spinlock.h"
#include "search/tree_node.h"

TranspositionTable::TranspositionTable() { allocate(); }

void TranspositionTable::allocate() { entries.assign(slot_count, TranspositionEntry{0, 0.0, 0}); }

void TranspositionTable::lookup(uint64_t hash, TreeNode& node) {
    SpinLockGuard guard(lock);
    const TranspositionEntry& slot = entries[slot_of(hash)];
    if (slot.key != hash || slot.visits <= node.visit_count()) return;
    SpinLockGuard node_guard(node.lock);
    node.visits.store(slot.visits, std::memory_order_relaxed);
    node.black_value_sum.store(slot.black_value_sum, std::memory_order_relaxed);
}

void TranspositionTable::store(uint64_t hash, const TreeNode& node) {
    int visits = node.visit_count();
    double sum = node.value_sum();
    SpinLockGuard guard(lock);
    TranspositionEntry& slot = entries[slot_of(hash)];
    slot.key = hash;
    slot.black_value_sum = sum;
    slot.visits = visits;
}

TranspositionTable& transposition_table() {
    static TranspositionTable* table = new TranspositionTable();
    return *table;
}
