#include "search/transposition_table.h"

#include "board/spinlock.h"
#include "search/tree_node.h"

namespace {

struct Statistics {
    int visits;
    double black_value_sum;
};

// The visits a slot holds, read without its lock.
int held_visits(const TranspositionEntry& slot) {
    const TreeNode* owner = slot.owner.load(std::memory_order_acquire);
    return owner != nullptr ? owner->visit_count() : slot.visits.load(std::memory_order_relaxed);
}

// The statistics a slot holds, as one backup left them; the caller holds
// the slot's lock, so the owner stays.
Statistics held_statistics(const TranspositionEntry& slot) {
    TreeNode* owner = slot.owner.load(std::memory_order_acquire);
    if (owner == nullptr) {
        return {slot.visits.load(std::memory_order_relaxed), slot.black_value_sum.load(std::memory_order_relaxed)};
    }
    SpinLockGuard guard(owner->counters().lock);
    return {owner->visit_count(), owner->value_sum()};
}

}  // namespace

TranspositionTable::TranspositionTable() { allocate(); }

void TranspositionTable::allocate() { entries = std::vector<TranspositionEntry>(slot_count); }

// Nearly every lookup finds the node already as far as its slot (most often
// as the slot's owner), so the slot is read first without the lock, and the
// lock is taken only when the slot may hold more visits of this position. A
// read that races with a store decides as if the lookup came just before
// that store. The copy is made from one consistent read of the slot.
void TranspositionTable::lookup(uint64_t hash, TreeNode& node) {
    TranspositionEntry& slot = entries[slot_of(hash)];
    if (slot.key.load(std::memory_order_relaxed) != hash ||
        slot.owner.load(std::memory_order_relaxed) == &node || held_visits(slot) <= node.visit_count()) {
        return;
    }
    Statistics held;
    {
        SpinLockGuard guard(slot.lock);
        if (slot.key.load(std::memory_order_relaxed) != hash) return;
        held = held_statistics(slot);
    }
    NodeCounters& counters = node.counters();
    SpinLockGuard node_guard(counters.lock);
    if (held.visits <= node.visit_count()) return;
    counters.visits.store(held.visits, std::memory_order_relaxed);
    counters.black_value_sum.store(held.black_value_sum, std::memory_order_relaxed);
}

// A node that owns the slot is in it already with this backup. A slot that
// holds this position with at least the node's visits was stored by another
// node after this simulation's lookup (the lookup and the backup left the
// node above the slot), so leaving the store out is the same as making it
// just before that other store, which then replaces it.
void TranspositionTable::store_after_backup(uint64_t hash, TreeNode& node) {
    TranspositionEntry& slot = entries[slot_of(hash)];
    if (slot.key.load(std::memory_order_relaxed) == hash &&
        (slot.owner.load(std::memory_order_relaxed) == &node || held_visits(slot) >= node.visit_count())) {
        return;
    }
    {
        SpinLockGuard guard(slot.lock);
        slot.key.store(hash, std::memory_order_relaxed);
        slot.owner.store(&node, std::memory_order_release);
    }
    if (node.table_slot.load(std::memory_order_relaxed) != &slot) {
        node.table_slot.store(&slot, std::memory_order_relaxed);
    }
}

void TranspositionTable::release(TranspositionEntry& slot, const TreeNode& node) {
    SpinLockGuard guard(slot.lock);
    if (slot.owner.load(std::memory_order_relaxed) != &node) return;
    slot.black_value_sum.store(node.value_sum(), std::memory_order_relaxed);
    slot.visits.store(node.visit_count(), std::memory_order_relaxed);
    slot.owner.store(nullptr, std::memory_order_relaxed);
}

int TranspositionTable::stored_visits(uint64_t hash) const {
    const TranspositionEntry& slot = entries[slot_of(hash)];
    return slot.key.load(std::memory_order_relaxed) == hash ? held_visits(slot) : 0;
}

void TranspositionTable::clear() {
    for (TranspositionEntry& slot : entries) {
        slot.key.store(0, std::memory_order_relaxed);
        slot.black_value_sum.store(0.0, std::memory_order_relaxed);
        slot.visits.store(0, std::memory_order_relaxed);
        slot.owner.store(nullptr, std::memory_order_relaxed);
    }
}
