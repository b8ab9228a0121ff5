#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "board/rng.h"
#include "search/node_pool.h"
#include "search/prior_sources.h"
#include "search/search_memory.h"
#include "search/tree_node.h"
#include "search/tree_search.h"
#include "unit/search/search_fixture.h"

namespace {

// Every point of the board, all with the same score.
ScoredMoveList every_point(const Position& pos, float score) {
    ScoredMoveList list;
    for (int v = 0; v < (pos.size + 2) * (pos.size + 2); v++) {
        if (pos.squares[v] == empty_point) list.push_back({score, v});
    }
    return list;
}

// The unit tests run the engine with its assertions on (vexlo_checked): a
// block the pool cannot hand out stops the process.
TEST(NodePoolDeathTest, UnalignedOrOversizedBlockFailsItsAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t bytes : {NodePool::block_alignment + 1, NodePool::chunk_bytes + NodePool::block_alignment}) {
        EXPECT_DEATH(NodePool().allocate(bytes), "Assertion") << bytes << " bytes";
    }
}

TEST(NodePool, SecondOfTwoEqualSearchesTakesNoNewChunk) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 3000);
    Game game = new_game(9);
    int nodes[2];
    size_t held[2];
    for (int i = 0; i < 2; i++) {
        memory.transposition.clear();
        fix_rng_seed(1);
        TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
        testing::internal::CaptureStderr();
        search.think(black, never_resign_flag);
        testing::internal::GetCapturedStderr();
        nodes[i] = search.node_count.load();
        held[i] = memory.nodes.chunks_held();
        EXPECT_GT(memory.nodes.chunks_in_use(), 1u);
    }
    EXPECT_EQ(memory.nodes.chunks_in_use(), 0u);
    ASSERT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(held[1], held[0]);
}

// A tree that is still alive keeps its blocks when another tree on the same
// pool goes.
TEST(NodePool, BlocksStayWhileAnyTreeLives) {
    NodePool pool;
    auto first = std::make_unique<NodeLease>(pool);
    auto* kept = static_cast<uint64_t*>(pool.allocate(NodePool::block_alignment));
    *kept = 0x1234;
    {
        NodeLease second(pool);
        pool.allocate(NodePool::block_alignment);
    }
    auto* after = static_cast<uint64_t*>(pool.allocate(NodePool::block_alignment));
    EXPECT_NE(after, kept);
    EXPECT_EQ(*kept, 0x1234u);
    EXPECT_EQ(pool.chunks_in_use(), 1u);

    first.reset();
    EXPECT_EQ(pool.chunks_in_use(), 0u);
    NodeLease next(pool);
    EXPECT_EQ(pool.allocate(NodePool::block_alignment), kept);
    EXPECT_EQ(pool.chunks_held(), 1u);
}

// Threads expand the nodes of one tree at once; every node keeps the move
// and prior its own expansion gave it, and its counters what its own thread
// wrote, so no two blocks overlap, nor the nodes and counters of one block,
// and the pool takes at most one part-used chunk per thread beyond the
// nodes' room.
TEST(NodePool, ThreadsExpandingOneTreeAtOnceGetBlocksOfTheirOwn) {
    constexpr int threads = 8;
    NodePool pool;
    NodeLease lease(pool);
    GamePosition pos;
    pos.init(9, 7.5f);
    std::atomic<int> count{0};
    TreeNode root(pass_move, 0.0f, 0, &pool);
    root.create_children(&count, pos, every_point(pos, 0.0f));
    std::vector<TreeNode*> top;
    for (TreeNode* c = root.child(); c != nullptr; c = c->sibling()) top.push_back(c);
    ASSERT_EQ(top.size(), static_cast<size_t>(max_children_per_node));

    // Each thread tags the children of a node it expands with a score of
    // its own, in their priors and (with their place in the list) in their
    // counters.
    std::vector<std::vector<std::pair<TreeNode*, float>>> expanded(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            float tag = static_cast<float>(t * 1000);
            for (size_t i = t; i < top.size(); i += threads) {
                auto expand = [&](TreeNode* node) {
                    node->create_children(&count, pos, every_point(pos, ++tag));
                    int i = 0;
                    for (TreeNode* c = node->child(); c != nullptr; c = c->sibling(), i++) {
                        c->counters().visits = static_cast<int>(tag) * 64 + i;
                        c->counters().amaf_wins = tag;
                    }
                    expanded[t].push_back({node, tag});
                };
                expand(top[i]);
                for (TreeNode* c = top[i]->child(); c != nullptr; c = c->sibling()) expand(c);
            }
        });
    }
    for (std::thread& w : workers) w.join();

    int checked = 0;
    for (const auto& list : expanded) {
        for (const auto& [node, tag] : list) {
            int children = 0;
            for (TreeNode* c = node->child(); c != nullptr; c = c->sibling(), children++) {
                EXPECT_EQ(c->prior, tag);
                EXPECT_EQ(c->visit_count(), static_cast<int>(tag) * 64 + children);
                EXPECT_EQ(c->counters().amaf_wins.load(), tag);
                EXPECT_EQ(c->counters().amaf_visits.load(), 20);
                EXPECT_EQ(c->pool, &pool);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % NodePool::block_alignment, 0u);
            }
            EXPECT_EQ(children, max_children_per_node);
            checked++;
        }
    }
    EXPECT_EQ(checked, max_children_per_node * (max_children_per_node + 1));
    size_t room = static_cast<size_t>(count.load()) * (sizeof(TreeNode) + sizeof(NodeCounters));
    EXPECT_LE(pool.chunks_in_use(), (room + NodePool::chunk_bytes - 1) / NodePool::chunk_bytes + threads + 1);
}

}  // namespace
