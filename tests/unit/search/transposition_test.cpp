#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "board/spinlock.h"
#include "search/prior_sources.h"
#include "search/transposition_table.h"
#include "search/tree_search.h"
#include "unit/search/search_fixture.h"

namespace {

TEST(TranspositionTable, LookupCopiesOnlyMoreVisitsOfTheSameKey) {
    TranspositionTable table;
    const uint64_t key = 0x0123456789ABCDEFULL;
    seed_slot(table, key, 40, 30.0);

    struct Case {
        uint64_t hash;
        int visits;
        bool copies;
    };
    for (Case c : {Case{key, 39, true}, Case{key, 40, false}, Case{key, 41, false},
                   Case{key ^ (1ULL << 40), 0, false}}) {
        TreeNode node(2, 0.7f, 15);
        node.counters().visits = c.visits;
        node.counters().black_value_sum = 1.0;
        node.counters().amaf_wins = 3.0;
        table.lookup(c.hash, node);
        EXPECT_EQ(node.visit_count(), c.copies ? 40 : c.visits);
        EXPECT_DOUBLE_EQ(node.value_sum(), c.copies ? 30.0 : 1.0);
        EXPECT_DOUBLE_EQ(node.counters().amaf_wins.load(), 3.0);
        EXPECT_EQ(node.counters().amaf_visits.load(), 20);
        EXPECT_FLOAT_EQ(node.prior, 0.7f);
    }
}

TEST(TranspositionTable, ZeroedSlotsNeverMatch) {
    TranspositionTable table;
    EXPECT_EQ(table.entries.size(), TranspositionTable::slot_count);
    TreeNode node(2, 0.7f, 15);
    table.lookup(0, node);
    EXPECT_EQ(node.visit_count(), 0);
}

TEST(TranspositionTable, SharedSlotsKeepTheLaterStore) {
    const uint64_t a = 0x00000001000ABCDEULL;
    for (uint64_t b : {a + (5ULL << 32), a + 500000ULL, a + 3 * 500000ULL}) {
        TranspositionTable table;
        ASSERT_EQ(TranspositionTable::slot_of(a), TranspositionTable::slot_of(b));
        seed_slot(table, a, 100, 60.0);
        seed_slot(table, b, 5, 1.0);

        TreeNode probe_a(1, 0.0f, 15), probe_b(1, 0.0f, 15);
        table.lookup(a, probe_a);
        table.lookup(b, probe_b);
        EXPECT_EQ(probe_a.visit_count(), 0);
        EXPECT_EQ(probe_b.visit_count(), 5);
    }
}

// What a lookup into a node without visits copies: the slot's statistics.
struct Held {
    int visits;
    double value_sum;
};

Held held(TranspositionTable& table, uint64_t key) {
    TreeNode probe(1, 0.0f, 15);
    table.lookup(key, probe);
    EXPECT_EQ(probe.visit_count(), table.stored_visits(key));
    return {probe.visit_count(), probe.value_sum()};
}

// A simulation's store is left out only when another store of the same
// position with at least as many visits came after its lookup.
TEST(TranspositionTable, StoreAfterBackupKeepsANewerStoreOfThePosition) {
    const uint64_t key = 0x0000000200012345ULL;
    const uint64_t other = key + (7ULL << 32);  // same slot, other position
    struct Case {
        uint64_t slot_key;
        int node_visits;
        bool replaced;
    };
    for (Case c : {Case{key, 49, false}, Case{key, 50, false}, Case{key, 51, true}, Case{other, 10, true}}) {
        TranspositionTable table;
        seed_slot(table, c.slot_key, 50, 40.0);
        TreeNode node(1, 0.0f, 15);
        node.counters().visits = c.node_visits;
        node.counters().black_value_sum = 2.0;
        table.store_after_backup(key, node);
        const TranspositionEntry& slot = table.entries[TranspositionTable::slot_of(key)];
        EXPECT_EQ(slot.key.load(), c.replaced ? key : c.slot_key);
        if (c.replaced) {
            Held h = held(table, key);
            EXPECT_EQ(h.visits, c.node_visits);
            EXPECT_DOUBLE_EQ(h.value_sum, 2.0);
        } else {
            Held h = held(table, key);
            EXPECT_EQ(h.visits, 50);
            EXPECT_DOUBLE_EQ(h.value_sum, 40.0);
        }
    }
}

// After its store the node's own backups are the slot's statistics, with no
// further store, and the node leaves its last counters in the slot when it
// goes, unless a node of the same position with more visits, another
// position or a clear took the slot meanwhile.
TEST(TranspositionTable, OwnerBackupsReachTheSlotUntilItIsTaken) {
    const uint64_t key = 0x0000000400000777ULL;
    const uint64_t other = key + (9ULL << 32);  // same slot, other position
    enum Taker { none, same_position, other_position, clear };
    for (Taker taker : {none, same_position, other_position, clear}) {
        TranspositionTable table;
        {
            TreeNode owner(1, 0.0f, 15);
            owner.counters().visits = 10;
            owner.counters().black_value_sum = 4.0;
            table.store_after_backup(key, owner);
            owner.counters().visits = 11;  // a backup
            owner.counters().black_value_sum = 5.0;
            Held h = held(table, key);
            EXPECT_EQ(h.visits, 11);
            EXPECT_DOUBLE_EQ(h.value_sum, 5.0);

            TreeNode taking(1, 0.0f, 15);
            taking.counters().visits = 20;
            taking.counters().black_value_sum = 8.0;
            if (taker == same_position) table.store_after_backup(key, taking);
            if (taker == other_position) table.store_after_backup(other, taking);
            if (taker == clear) table.clear();
            owner.counters().visits = 12;
            owner.counters().black_value_sum = 6.0;
        }
        Held h = held(table, key);
        EXPECT_EQ(h.visits, taker == none ? 12 : taker == same_position ? 20 : 0) << taker;
        EXPECT_DOUBLE_EQ(h.value_sum, taker == none ? 6.0 : taker == same_position ? 8.0 : 0.0) << taker;
        EXPECT_EQ(table.stored_visits(other), taker == other_position ? 20 : 0) << taker;
    }
}

// A lookup copies the visits and the value sum of one and the same backup,
// while other threads keep taking that slot and its neighbour over and
// releasing them, or back up the node that owns it.
TEST(TranspositionTable, LookupNeverMixesTwoStores) {
    const uint64_t key = 0x0000000300000100ULL;
    for (bool owned : {false, true}) {
        TranspositionTable table;
        std::atomic<bool> done{false};
        std::atomic<int> ready{0};
        std::thread writers[2];
        for (int w = 0; w < 2; w++) {
            writers[w] = std::thread([&, w] {
                TreeNode node(1, 0.0f, 15);
                node.counters().visits = 1;
                node.counters().black_value_sum = 0.5;
                table.store_after_backup(key + w, node);  // w = 1: the neighbouring slot
                ready++;
                TranspositionEntry& slot = table.entries[TranspositionTable::slot_of(key + w)];
                for (int v = 2; !done.load(); v++) {
                    {
                        SpinLockGuard guard(node.counters().lock);
                        node.counters().visits = v;
                        node.counters().black_value_sum = 0.5 * v;
                    }
                    if (!owned) {
                        table.store_after_backup(key + w, node);
                        TranspositionTable::release(slot, node);
                    }
                }
            });
        }
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 20000; i++) {
            TreeNode probe(1, 0.0f, 15);
            table.lookup(key, probe);
            ASSERT_GE(probe.visit_count(), 1);
            ASSERT_DOUBLE_EQ(probe.value_sum(), 0.5 * probe.visit_count());
        }
        done = true;
        for (std::thread& w : writers) w.join();
    }
}

TEST(TranspositionTable, LowBitsPickTheSlot) {
    EXPECT_EQ(TranspositionTable::slot_of(0xFFFFFFFF00000000ULL), 0u);
    EXPECT_EQ(TranspositionTable::slot_of(500001), 1u);
    EXPECT_EQ(TranspositionTable::slot_of(0xFFFFFFFFULL), 4294967295ULL % 500000);
}

// What one search stored gives the root of the next one its visits, so the
// new root expands on its first simulation.
TEST(TranspositionTable, NextSearchStartsFromStoredRoot) {
    SearchSettings settings = test_settings(1, 100);
    Game game = new_game(7);
    game.play(black, vertex_at(7, "c3"));
    game.play(white, vertex_at(7, "e5"));
    game.play(black, vertex_at(7, "b6"));

    SearchMemory memory;

    PriorSources sources(memory);
    int stored;
    {
        TreeSearch first(game, settings, memory, sources.for_search(settings, game.size));
        for (int i = 0; i < 30; i++) {
            GamePosition position = game;
            first.play_simulation(position, first.root);
        }
        stored = first.root.visit_count();
    }
    EXPECT_GE(stored, 30);

    TreeSearch second(game, settings, memory, sources.for_search(settings, game.size));
    GamePosition position = game;
    second.play_simulation(position, second.root);
    EXPECT_EQ(second.root.visit_count(), stored + 1);
    EXPECT_TRUE(second.root.has_children());
}

}  // namespace
