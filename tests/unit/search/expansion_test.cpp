/*
 * Checks how a tree node gets its children: which candidates are dropped, how the rest are scored
 * and linked, and how many visits a child needs before it is expanded in turn. Most tests set up a
 * small position by hand and pass either a ready list to create_children or a prior source to
 * expand, then walk the sibling chain. The count passed along is raised by the number of children
 * really linked, so the tests use it to detect pruning and repeated expansion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include "board/position.h"
#include "playout/prior_weights.h"
#include "playout/territory_maps.h"
#include "search/feature_priors.h"
#include "search/network_priors.h"
#include "search/tree_node.h"
#include "search/tree_search.h"
#include "unit/search/search_fixture.h"

namespace {

GamePosition empty_position(int size) {
    GamePosition pos;
    pos.init(size, 7.5f);
    return pos;
}

void place(Position& pos, int colour, const std::vector<const char*>& points) {
    // The colour is given for each stone, so one side may play several in a row. Tests that depend
    // on the side to move set it afterwards.
    for (const char* p : points) pos.play_move(colour, vertex_at(pos.size, p));
}

std::vector<int> child_moves(const TreeNode& node) {
    std::vector<int> moves;
    for (TreeNode* c = node.child(); c != nullptr; c = c->sibling()) moves.push_back(c->move);
    return moves;
}

// Returns null when the move was pruned or never added, which the tests use to prove absence.
TreeNode* child_with_move(const TreeNode& node, int move) {
    for (TreeNode* c = node.child(); c != nullptr; c = c->sibling()) {
        if (c->move == move) return c;
    }
    return nullptr;
}

TEST(CreateChildren, KeepsThe35BestHighestFirst) {
    GamePosition pos = empty_position(9);
    ScoredMoveList list;
    // The 40 points score 1 to 40 and the pass 0, making 41 candidates. The best 35 remain, with
    // scores 40 down to 6, so the pass is cut like any other low entry. The first child is point
    // 39, and its prior stays 40, not scaled to a share.
    for (int i = 0; i < 40; i++) list.push_back({1.0f + i, pos.empty_points[i]});
    list.push_back({0.0f, pass_move});
    std::atomic<int> count{0};
    TreeNode root(pass_move, 0.0f, 1);
    root.create_children(&count, pos, list);

    EXPECT_EQ(count.load(), 35);
    std::vector<int> moves = child_moves(root);
    ASSERT_EQ(moves.size(), 35u);
    for (int i = 0; i < 35; i++) EXPECT_EQ(moves[i], pos.empty_points[39 - i]);
    EXPECT_EQ(child_with_move(root, pass_move), nullptr);
    EXPECT_FLOAT_EQ(root.child()->prior, 40.0f);
}

TEST(CreateChildren, EqualScoresLinkHigherVertexFirst) {
    GamePosition pos = empty_position(9);
    int a = vertex_at(9, "c3"), b = vertex_at(9, "g7"), c = vertex_at(9, "e5");
    std::atomic<int> count{0};
    TreeNode root(pass_move, 0.0f, 1);
    // The pass leads by score. The three ties come out as g7, e5, c3, from high vertex to low, so
    // the order does not depend on how the list was filled.
    root.create_children(&count, pos, {{0.5f, a}, {0.5f, b}, {0.5f, c}, {0.9f, pass_move}});
    EXPECT_EQ(child_moves(root), (std::vector<int>{pass_move, b, c, a}));
}

TEST(CreateChildren, UrgentMovesGetTheLowThreshold) {
    GamePosition pos = empty_position(9);
    // White e5 has two liberties; black a1 is in atari.
    place(pos, black, {"d5", "f5"});
    // White e5 keeps only e4 and e6, so black e6 puts it in atari. White b1 leaves black a1 with
    // a2 as its last liberty, so a2 is the escape. Both moves get threshold 5, while g9 and the
    // pass get 15.
    place(pos, white, {"e5", "b1"});
    place(pos, black, {"a1"});
    set_side_to_move(pos, black);
    std::atomic<int> count{0};
    TreeNode root(pass_move, 0.0f, 1);
    int e6 = vertex_at(9, "e6"), a2 = vertex_at(9, "a2"), g9 = vertex_at(9, "g9");
    root.create_children(&count, pos, {{0.4f, e6}, {0.3f, a2}, {0.2f, g9}, {0.1f, pass_move}});
    EXPECT_EQ(child_with_move(root, e6)->expand_threshold, 5);
    EXPECT_EQ(child_with_move(root, a2)->expand_threshold, 5);
    EXPECT_EQ(child_with_move(root, g9)->expand_threshold, 15);
    EXPECT_EQ(child_with_move(root, pass_move)->expand_threshold, 15);
}

TEST(NetworkCandidates, DropsKoEyesAndSuicideKeepsCaptures) {
    GamePosition pos = empty_position(5);
    place(pos, white, {"a2", "b1", "e4", "d5"});
    place(pos, black, {"a3", "b2", "c1", "d1", "e2"});
    set_side_to_move(pos, black);
    int ko = vertex_at(5, "c3");
    // The ko is set by hand; c3 would otherwise be an ordinary empty point and be kept.
    pos.ko_vertex = ko;
    // Black a1 has no liberty at first but takes a2 and b1, whose last liberty it fills, so it is
    // legal. e1 is enclosed by black d1 and e2. e5 lies between white d5 and e4, which both have
    // other liberties, so a stone there would capture nothing.
    int capture = vertex_at(5, "a1"), eye = vertex_at(5, "e1"), suicide = vertex_at(5, "e5");
    int plain = vertex_at(5, "c4");

    ScoredMoveList kept =
        network_candidates(pos, {{0.5f, capture}, {0.5f, eye}, {0.5f, suicide}, {0.5f, ko}, {0.6f, plain}});
    std::vector<int> moves;
    for (const ScoredMove& m : kept) moves.push_back(m.vertex);
    // The kept moves stay in input order, 0.5 before 0.6, and a pass with score 0 is added at the
    // end although the input had none.
    EXPECT_EQ(moves, (std::vector<int>{capture, plain, pass_move}));
    EXPECT_FLOAT_EQ(kept.back().score, 0.0f);
}

// Feature priors: every legal non-eye point and pass; pass is scored by the
// model only at the root.
TEST(Expand, FeatureModeScoresPassOnlyAtTheRoot) {
    OwnershipStats stats;
    FeaturePriors features(stats);
    for (bool at_root : {true, false}) {
        GamePosition pos = empty_position(5);
        place(pos, black, {"c3"});
        std::atomic<int> count{0};
        TreeNode node(pass_move, 0.0f, 1);
        node.expand(&count, pos, features, at_root);

        // 24 empty points and the pass.
        EXPECT_EQ(count.load(), 25);
        TreeNode* pass = child_with_move(node, pass_move);
        ASSERT_NE(pass, nullptr);
        float expected = at_root ? feature_strength(pos, stats, territory_map(pos, stats), moyo_map(pos, stats), pass_move) : 0.0f;
        EXPECT_FLOAT_EQ(pass->prior, expected);
        EXPECT_EQ(child_with_move(node, vertex_at(5, "c3")), nullptr);
        TreeNode* c4 = child_with_move(node, vertex_at(5, "c4"));
        ASSERT_NE(c4, nullptr);
        EXPECT_FLOAT_EQ(c4->prior, feature_strength(pos, stats, territory_map(pos, stats), moyo_map(pos, stats), c4->move));

        // A second call on an expanded node must change nothing, or children would be linked and
        // counted twice.
        node.expand(&count, pos, features, at_root);
        EXPECT_EQ(count.load(), 25);
    }
}

TEST(Expand, TwoPassesRefuseWithoutBlockingALaterExpansion) {
    OwnershipStats stats;
    FeaturePriors features(stats);
    GamePosition pos = empty_position(5);
    pos.play_pass();
    pos.play_pass();
    std::atomic<int> count{0};
    TreeNode node(pass_move, 0.0f, 1);
    node.expand(&count, pos, features, false);
    EXPECT_FALSE(node.has_children());
    // The refusal has to release this mark; left set, the node would look as if an expansion were
    // still running and the later call would do nothing.
    EXPECT_FALSE(node.counters().expanding);

    // Stepping back to one pass makes the game open again for the same node.
    pos.passes = 1;
    node.expand(&count, pos, features, false);
    EXPECT_TRUE(node.has_children());
}

TEST(RemoveSuperkoChildren, RemovesRepeatsButNeverPass) {
    GamePosition pos = empty_position(5);
    place(pos, black, {"c3"});
    int repeat = vertex_at(5, "b2"), fresh = vertex_at(5, "d4");
    // Pretend the position after white b2 was seen before.
    pos.ko_hash_history.restart(pos.ko_hash_after(pos.to_move, repeat));
    pos.ko_hash_history.push_back(pos.ko_hash);

    std::atomic<int> count{0};
    TreeNode root(pass_move, 0.0f, 1);
    // The repeat has the highest score and so heads the chain; removing it means the root must
    // link to the next child.
    root.create_children(&count, pos, {{0.9f, repeat}, {0.5f, fresh}, {0.1f, pass_move}});
    root.remove_superko_children(pos);
    EXPECT_EQ(child_moves(root), (std::vector<int>{fresh, pass_move}));
}

}  // namespace
