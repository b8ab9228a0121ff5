/*
 * Checks the proof-number tree on nodes built by hand, then runs the search itself on small
 * boards. The hand-built tests follow one order: children get their numbers, the parent is
 * refreshed with update_numbers, and only then is a child selected or a line printed. The bool
 * passed along tells an OR node (true) from an AND node (false), and the two swap the roles of
 * proof and disproof. Proof 0 stands for a target that survives, disproof 0 for one that is
 * captured.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader/pn_search.h"
#include "unit/reader/reader_fixture.h"

namespace {

// An expanded node with children of the given numbers.
void give_children(PNNode& node, const std::vector<std::pair<int, int>>& numbers) {
    // Each child is given the address of node, so the parent must stay where it is for as long as
    // those links are used.
    for (const auto& [proof, disproof] : numbers) {
        node.children.emplace_back(&node, pass_move);
        node.children.back().proof = proof;
        node.children.back().disproof = disproof;
        node.children.back().evaluated = true;
    }
    // update_numbers leaves a node that is not expanded alone, so without this flag the children's
    // numbers would be ignored.
    node.expanded = true;
}

// The subtraction relies on the children lying in one contiguous vector; child must point into
// this node's own vector.
int index_of(const PNNode& node, const PNNode* child) {
    return static_cast<int>(child - node.children.data());
}

}  // namespace

TEST(PNTree, OrNodeTakesSmallestProofAndSummedDisproofAndAndNodeTheReverse) {
    PNNode node;
    give_children(node, {{1, 2}, {3, 4}});
    // As an OR node: proof min(1, 3) = 1, disproof 2 + 4 = 6. As an AND node below: proof 1 + 3 =
    // 4, disproof min(2, 4) = 2.
    node.update_numbers(true);
    EXPECT_EQ(node.proof, 1);
    EXPECT_EQ(node.disproof, 6);
    node.update_numbers(false);
    EXPECT_EQ(node.proof, 4);
    EXPECT_EQ(node.disproof, 2);
    PNNode leaf;
    leaf.proof = 5;
    leaf.update_numbers(true);
    EXPECT_EQ(leaf.proof, 5) << "a node that is not expanded keeps its numbers";
}

TEST(PNTree, SumsSaturateAtInfinity) {
    PNNode node;
    give_children(node, std::vector<std::pair<int, int>>(300, {0, pn_infinity}));
    node.update_numbers(true);
    EXPECT_EQ(node.proof, 0);
    EXPECT_EQ(node.disproof, pn_infinity);
    PNNode other;
    give_children(other, std::vector<std::pair<int, int>>(300, {pn_infinity, 0}));
    other.update_numbers(false);
    EXPECT_EQ(other.proof, pn_infinity);
    EXPECT_EQ(other.disproof, 0);
    PNNode large;
    // Finite children can reach the cap too: 3 * 4000000 = 12000000 is stored as pn_infinity. The
    // disproof stays at min(7, 7, 7) = 7, so the node is not solved, because a capped proof alone
    // proves nothing.
    give_children(large, std::vector<std::pair<int, int>>(3, {4000000, 7}));
    large.update_numbers(false);
    EXPECT_EQ(large.proof, pn_infinity);
    EXPECT_TRUE(!large.is_solved());
}

TEST(PNTree, BestChildTakesTheFirstEqualChild) {
    PNNode or_node;
    give_children(or_node, {{3, 1}, {1, 1}, {1, 2}});
    or_node.update_numbers(true);
    EXPECT_EQ(index_of(or_node, or_node.best_child(true)), 1);
    PNNode and_node;
    give_children(and_node, {{1, 2}, {5, 2}});
    and_node.update_numbers(false);
    EXPECT_EQ(index_of(and_node, and_node.best_child(false)), 0);
}

TEST(PNTree, SaturatedTieNeverLeadsIntoALostChild) {
    // All proofs are at infinity, the first child is captured, the second
    // still open: selection must not expand the captured one.
    PNNode or_node;
    // The node gets proof pn_infinity and disproof 0 + 5 = 5, so it is still open. Both children
    // tie on proof, and taking the first would descend into a solved child that has nothing left
    // to expand.
    give_children(or_node, {{pn_infinity, 0}, {pn_infinity, 5}});
    or_node.update_numbers(true);
    ASSERT_FALSE(or_node.is_solved());
    EXPECT_EQ(index_of(or_node, or_node.best_child(true)), 1);
    PNNode and_node;
    // The mirror case: proof 0 + 3 = 3 with disproof at infinity. Both children tie on disproof,
    // and the first is already proven.
    give_children(and_node, {{0, pn_infinity}, {3, pn_infinity}});
    and_node.update_numbers(false);
    ASSERT_FALSE(and_node.is_solved());
    EXPECT_EQ(index_of(and_node, and_node.best_child(false)), 1);
    // A solved node still names its first equal child.
    PNNode lost;
    // Here the disproofs sum to 0 and no open child exists, so the tie falls back to index 0
    // instead of finding nothing.
    give_children(lost, {{pn_infinity, 0}, {pn_infinity, 0}});
    lost.update_numbers(true);
    EXPECT_EQ(index_of(lost, lost.best_child(true)), 0);
}

TEST(PNTree, DeepChainIsSelectedBackedUpAndFreedWithoutRecursion) {
    constexpr int depth = 5000;
    GamePosition position;
    position.init(9, 7.5f);
    PNSearch search(position);
    // The tree is built by hand and nested_search is not called, so the target colour and the root
    // are set directly.
    search.target_colour = black;
    search.set_root(std::make_unique<PNNode>());
    PNNode* node = search.root.get();
    for (int i = 0; i < depth; i++) {
        // With a single child per node, minimum and sum give the same value, so the leaf's 2 and 3
        // must reach the root unchanged whatever the node type on the way.
        node->children.emplace_back(node, pass_move);
        node->expanded = true;
        node = &node->children.back();
    }
    node->proof = 2;
    node->disproof = 3;
    // Levels alternate starting from an OR root, so the node at the even depth 5000 is an OR node
    // again.
    node->update_ancestors(depth % 2 == 0);
    EXPECT_EQ(search.root->proof, 2);
    EXPECT_EQ(search.root->disproof, 3);

    GamePosition work = position;
    EXPECT_EQ(search.root->select_most_proving(work, true), node);
    EXPECT_EQ(work.move_number, depth);
    // The pass counter stops at 4 although 5000 passes were played, while move_number counts all
    // of them.
    EXPECT_EQ(work.passes, 4);
    // Each level adds the five characters of "pass ", 25000 in total.
    EXPECT_EQ(search.pv_string(position, search.root.get()).size(), 5u * depth);
    search.set_root(nullptr);

    // Far deeper than a recursive destructor's stack would allow.
    auto deep = std::make_unique<PNNode>();
    node = deep.get();
    for (int i = 0; i < 200000; i++) {
        node->children.emplace_back(node, pass_move);
        node = &node->children.back();
    }
    deep.reset();
}

TEST(PNSearch, SolvedRootRunsNoIterationAndHasAnEmptyPv) {
    // Two true eyes at a7 and c7.
    const GamePosition p = position_from_rows({".X.X...", "XXXX...", ".......", ".......",
                                               ".......", ".......", "......."}, white);
    PNSearch search(p);
    // The search starts at a target that already lives, so the root is solved before the first of
    // the 10 iterations and never gets children.
    const auto [proof, disproof] = search.nested_search(point(p, "b6"), 10);
    EXPECT_EQ(proof, 0);
    EXPECT_EQ(disproof, pn_infinity);
    EXPECT_FALSE(search.root->expanded);
    EXPECT_EQ(search.pv_string(p, search.root.get()), "");
}

TEST(PNSearch, BudgetOfOneExpandsTheRootOnce) {
    const GamePosition p = position_from_rows({".......", ".......", ".......", "...X...",
                                               "...X...", ".......", "......."}, white);
    PNSearch search(p);
    const int stone = p.string_id[point(p, "d4")];
    const auto [proof, disproof] = search.nested_search(stone, 1);
    ASSERT_TRUE(search.root->expanded);
    for (const PNNode& child : search.root->children) EXPECT_FALSE(child.expanded);
    // The root's numbers are worked out a second time from its children. White moves and the
    // target is black, so the root is an AND node and the flag is false.
    PNNode copy;
    copy.children.swap(search.root->children);
    copy.expanded = true;
    copy.update_numbers(false);
    EXPECT_EQ(proof, copy.proof);
    EXPECT_EQ(disproof, copy.disproof);
}

TEST(PNSearch, PassChildOnThePathIsPlayedAsAPassAndNamedInThePv) {
    GamePosition p;
    p.init(5, 7.5f);
    PNSearch search(p);
    search.target_colour = black;
    search.set_root(std::make_unique<PNNode>());
    give_children(*search.root, {{2, 1}, {1, 1}});
    // The first child becomes a stone at the centre and the second stays a pass. The proofs are 2
    // and 1, so the OR root must follow the pass.
    search.root->children[0].move = p.vertex_of(2, 2);
    search.root->update_numbers(true);
    EXPECT_EQ(search.pv_string(p, search.root.get()), "pass ");
    GamePosition work = p;
    search.root->select_most_proving(work, true);
    EXPECT_EQ(work.passes, 1);
    EXPECT_EQ(work.to_move, white);
    // A pass adds an entry to the hash history just as a stone would.
    EXPECT_EQ(work.ko_hash_history.size(), p.ko_hash_history.size() + 1);
}
