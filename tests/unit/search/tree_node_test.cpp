/*
 * Checks child selection, AMAF updates and child-list editing on small trees built by hand,
 * without running a search. Children are appended with add_child and given counters directly, so
 * each expected choice can be worked out on paper. The order of adding matters, because selection
 * walks the list from the front and looks at a limited number of children. Two tests add a second
 * thread to check that list changes keep out writers of AMAF counters and do not disturb lock-free
 * readers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "board/spinlock.h"
#include "playout/playout.h"
#include "search/tree_node.h"
#include "unit/search/search_fixture.h"

namespace {

// Place of child in parent's list, from 0. A null or foreign pointer gives -1, so a selection that
// returns nothing fails the comparison instead of crashing.
int index_of(const TreeNode& parent, const TreeNode* child) {
    int i = 0;
    for (TreeNode* c = parent.child(); c != nullptr; c = c->sibling(), i++) {
        if (c == child) return i;
    }
    return -1;
}

// A new node starts with 10 AMAF wins in 20 AMAF visits, hence the rate of 0.5 before any playout.
// Selecting from a node without children gives null in both modes.
TEST(TreeNode, FreshNodeHasEvenAmafRateAndNoChildren) {
    TreeNode node(42, 0.25f, 15);
    EXPECT_EQ(node.move, 42);
    EXPECT_FLOAT_EQ(node.prior, 0.25f);
    EXPECT_DOUBLE_EQ(node.amaf_rate(), 0.5);
    EXPECT_EQ(node.visit_count(), 0);
    EXPECT_TRUE(node.is_valid());
    EXPECT_EQ(node.select_child(black, false, SelectionSettings()), nullptr);
    EXPECT_EQ(node.select_child(black, true, SelectionSettings()), nullptr);
}

// The value sum is kept for black whoever is to move: 7.0 over 10 visits is 0.7 for black and 1 -
// 0.7 = 0.3 for white.
TEST(TreeNode, WinRateIsFromBlacksSide) {
    TreeNode node(1, 0.0f, 15);
    node.counters().visits = 10;
    node.counters().black_value_sum = 7.0;
    EXPECT_FLOAT_EQ(node.win_rate(black), 0.7f);
    EXPECT_FLOAT_EQ(node.win_rate(white), 0.3f);
}

// AMAF mode looks at max(2, (ln v - 3) * 3 + 2) valid children.
TEST(SelectChild, AmafModeWidensWithParentVisits) {
    struct Case {
        int parent_visits;
        int expected;
    };
    // With 100 visits, (4.605 - 3) * 3 + 2 = 6.8, so 6 children are considered and the last has
    // index 5. With 0 or 1 visits the minimum of 2 applies, index 1. With 2000 the formula gives
    // 15, but the list ends at 14 children, index 13.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{100, 5}, Case{700, 11}, Case{1000, 12}, Case{2000, 13}}) {
        TreeNode root(pass_move, 0.0f, 1);
        root.counters().visits = c.parent_visits;
        // Priors rise along the list, so the last child considered wins.
        std::vector<TreeNode*> kids;
        for (int i = 0; i < 14; i++) kids.push_back(add_child(root, 100 + i, 0.01f * (i + 1)));
        EXPECT_EQ(index_of(root, root.select_child(black, false, SelectionSettings())), c.expected)
            << "parent visits " << c.parent_visits;
    }
}

TEST(SelectChild, InvalidChildrenAreSkippedAndNotCounted) {
    TreeNode root(pass_move, 0.0f, 1);
    TreeNode* a = add_child(root, 10, 0.9f);
    TreeNode* b = add_child(root, 11, 0.1f);
    TreeNode* c = add_child(root, 12, 0.2f);
    a->invalidate();
    // With no parent visits only two children are considered. If the invalid one took a place, the
    // window would end at b; getting c shows that it does not.
    EXPECT_EQ(root.select_child(black, false, SelectionSettings()), c);
    b->invalidate();
    c->invalidate();
    EXPECT_EQ(root.select_child(black, false, SelectionSettings()), nullptr);
    EXPECT_EQ(root.select_child(black, true, SelectionSettings()), nullptr);
}

// A visited child (10 visits, 7 black wins, AMAF 10/20, prior 0.5) is worth
// 0.556 for black and 0.469 for white; an unvisited one 0.5 + sqrt(p/200).
TEST(SelectChild, AmafModeBlendsAmafAndWinRate) {
    struct Case {
        int colour;
        float unvisited_prior;
        bool visited_wins;
    };
    // For black, 0.5 + sqrt(0.60 / 200) = 0.555 stays just below the visited child's 0.556, and a
    // prior of 0.65 gives 0.557, just above it. For white even a prior of 0 gives 0.5, more than
    // 0.469.
    for (Case c : {Case{black, 0.60f, true}, Case{black, 0.65f, false}, Case{white, 0.0f, false}}) {
        TreeNode root(pass_move, 0.0f, 1);
        TreeNode* visited = add_child(root, 10, 0.5f, 10, 7.0);
        TreeNode* fresh = add_child(root, 11, c.unvisited_prior);
        EXPECT_EQ(root.select_child(c.colour, false, SelectionSettings()), c.visited_wins ? visited : fresh)
            << "colour " << c.colour << " prior " << c.unvisited_prior;
    }
}

TEST(SelectChild, NetworkModePicksHighestPriorAmongUnvisited) {
    TreeNode root(pass_move, 0.0f, 1);
    add_child(root, 10, 0.3f);
    TreeNode* best = add_child(root, 11, 0.5f);
    add_child(root, pass_move, 0.0f);
    EXPECT_EQ(root.select_child(black, true, SelectionSettings()), best);

    TreeNode only_pass(pass_move, 0.0f, 1);
    add_child(only_pass, pass_move, 0.0f);
    // Network mode can return null although a valid child exists: here the only one is a pass with
    // prior 0. Callers must be ready for that.
    EXPECT_EQ(only_pass.select_child(black, true, SelectionSettings()), nullptr);
}

// B = 101 gives a widening factor of about 47.2: a second child of prior
// 0.001 ends the scan, one of 0.05 does not.
TEST(SelectChild, NetworkModeStopsAtFirstNarrowPrior) {
    for (float second_prior : {0.001f, 0.05f}) {
        TreeNode root(pass_move, 0.0f, 1);
        TreeNode* visited = add_child(root, 10, 0.5f, 100, 50.0);
        add_child(root, 11, second_prior);
        // Unvisited and with a high prior, this child wins whenever the scan gets to it, so the
        // choice tells whether the scan stopped at the child before it.
        TreeNode* far = add_child(root, 12, 0.4f);
        EXPECT_EQ(root.select_child(black, true, SelectionSettings()), second_prior < 0.01f ? visited : far);
    }
}

TEST(SelectChild, NetworkModeConsidersOnlyFirst35) {
    TreeNode root(pass_move, 0.0f, 1);
    for (int i = 0; i < 35; i++) add_child(root, 100 + i, 0.01f);
    TreeNode* late = add_child(root, 200, 0.9f);
    TreeNode* chosen = root.select_child(black, true, SelectionSettings());
    // The first 35 children are equal, and the earliest keeps its place in a tie. The much better
    // 36th is not seen.
    EXPECT_EQ(index_of(root, chosen), 0);
    root.child()->invalidate();  // now the 36th valid child is inside the window
    EXPECT_EQ(root.select_child(black, true, SelectionSettings()), late);
}

TEST(SelectChild, NetworkModeValueOfVisitedChild) {
    // Two visited children: exploitation and exploration terms decide.
    TreeNode root(pass_move, 0.0f, 1);
    // Prior and visits are the same for both children, so the exploration terms are equal and the
    // win rate decides: 40 / 50 = 0.8 against 0.2 for black, and the reverse for white.
    TreeNode* strong = add_child(root, 10, 0.4f, 50, 40.0);
    TreeNode* weak = add_child(root, 11, 0.4f, 50, 10.0);
    EXPECT_EQ(root.select_child(black, true, SelectionSettings()), strong);
    EXPECT_EQ(root.select_child(white, true, SelectionSettings()), weak);
}

// A win is worth 1 plus 0.05 times the normalised score, a loss 0 minus the same share, a draw
// 0.5. So 0.2 gives 1.01 and -0.4 gives -0.02: values may lie outside 0 to 1, and code using them
// must not assume that range. White's value is 1 minus black's.
TEST(ResultValue, WinsGainTheirScoreShareAndBothSidesAddUpToOne) {
    // (normalised score, its value to black)
    const std::pair<float, double> cases[] = {{0.2f, 1.01}, {-0.4f, -0.02}, {0.0f, 0.5}, {1.0f, 1.05}};
    for (const auto& [score, black_value] : cases) {
        const double for_black = result_value<double>(black, score);
        EXPECT_NEAR(for_black, black_value, 1e-7) << "score " << score;
        EXPECT_NEAR(for_black + result_value<double>(white, score), 1.0, 1e-7) << "score " << score;
    }
}

// One playout seen from colour, and what it must add to the AMAF wins of a child that colour
// played first. A loss adds exactly 0.0 here, unlike result_value, which goes below zero.
struct AmafCase {
    int colour;
    float score;
    double wins_added;
};

TEST(UpdateAmaf, CountsForThePlayerWhoseFirstMoveItWas) {
    for (AmafCase c : {AmafCase{black, 0.2f, 1.01}, AmafCase{black, -0.2f, 0.0}, AmafCase{black, 0.0f, 0.5},
                       AmafCase{white, -0.2f, 1.01}, AmafCase{white, 0.2f, 0.0}, AmafCase{white, 0.0f, 0.5}}) {
        TreeNode root(pass_move, 0.0f, 1);
        TreeNode* marked = add_child(root, 30, 0.1f);
        TreeNode* unmarked = add_child(root, 31, 0.1f);
        TreeNode* other_colour = add_child(root, 32, 0.1f);
        TreeNode* pass = add_child(root, pass_move, 0.1f);
        Playout playout;
        playout.normalized_score = c.score;
        playout.score = c.score * 81;
        // Point 30 goes into the set of the player being updated and 32 into the opponent's, while
        // 31 and the pass are in neither. Only 30 may change.
        VertexSet& own = c.colour == black ? playout.black_first_moves : playout.white_first_moves;
        VertexSet& theirs = c.colour == black ? playout.white_first_moves : playout.black_first_moves;
        own.set(30);
        theirs.set(32);
        root.update_amaf(playout, c.colour);

        // The counters start at 20 visits and 10 wins, so a black win by 0.2 leaves 21 visits and
        // 11.01 wins.
        EXPECT_EQ(marked->counters().amaf_visits.load(), 21);
        EXPECT_NEAR(marked->counters().amaf_wins.load(), 10.0 + c.wins_added, 1e-6);
        for (TreeNode* n : {unmarked, other_colour, pass}) {
            EXPECT_EQ(n->counters().amaf_visits.load(), 20);
            EXPECT_DOUBLE_EQ(n->counters().amaf_wins.load(), 10.0);
        }
    }
}

// The walk of the child list waits while a writer holding the parent's lock
// re-links the list.
TEST(UpdateAmaf, WaitsForTheParentsLock) {
    TreeNode root(pass_move, 0.0f, 1);
    TreeNode* child = add_child(root, 30, 0.1f);
    Playout playout;
    playout.normalized_score = 0.1f;
    playout.black_first_moves.set(30);

    std::atomic<bool> done{false};
    // Declared outside the block below so that it can be joined after the lock is released;
    // joining while the lock is held would deadlock.
    std::thread updater;
    {
        ChildListWrite hold(root);
        updater = std::thread([&] {
            root.update_amaf(playout, black);
            done = true;
        });
        // Gives the updater time to reach the lock. A slow start cannot make the check fail, since
        // done is false then too.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done.load());
        EXPECT_EQ(child->counters().amaf_visits.load(), 20);
    }
    updater.join();
    EXPECT_EQ(child->counters().amaf_visits.load(), 21);
}

// Lock-free readers of the child list see every child exactly once while
// another thread keeps re-ordering the list.
TEST(ReadChildren, SnapshotsStayWholeWhileTheListIsResorted) {
    TreeNode root(pass_move, 0.0f, 1);
    std::vector<TreeNode*> all;
    for (int i = 0; i < 35; i++) all.push_back(add_child(root, 100 + i, 0.01f, 16 + i, 8.0 + i));
    std::atomic<bool> stop{false};
    std::thread sorter([&] {
        for (int round = 0; !stop.load(); round++) {
            // Gives the children visits between 16 and 50 that shift each round, so that the list
            // has something to re-order. In round 0, children 0 and 5 both get 16 and child 1 gets
            // 23.
            for (int i = 0; i < 35; i++) all[i]->counters().visits = 16 + (i * 7 + round) % 35;
            root.sort_children(round % 2 == 0 ? black : white);
        }
    });
    // Bad snapshots are counted, not asserted on the spot: a fatal assertion would return while
    // sorter is still running, and destroying a joinable thread ends the process.
    int torn = 0;
    for (int r = 0; r < 20000; r++) {
        ChildSnapshot snap;
        root.read_children(snap);
        std::vector<TreeNode*> seen(snap.nodes, snap.nodes + snap.count);
        // The order of a snapshot depends on timing, so both sides are sorted by address first. A
        // missing or repeated child still makes them differ.
        std::sort(seen.begin(), seen.end());
        std::vector<TreeNode*> expected = all;
        std::sort(expected.begin(), expected.end());
        if (seen != expected) torn++;
    }
    stop = true;
    sorter.join();
    EXPECT_EQ(torn, 0);
}

TEST(TreeNode, RemoveChildUnlinksAnywhereAndIgnoresStrangers) {
    TreeNode root(pass_move, 0.0f, 1);
    TreeNode* a = add_child(root, 10, 0.1f);
    TreeNode* b = add_child(root, 11, 0.1f);
    TreeNode* c = add_child(root, 12, 0.1f);
    add_child(*b, 20, 0.1f);  // a subtree goes with its node

    TreeNode stranger(13, 0.1f, 15);
    // A node that is not in the list is ignored, and all three children stay.
    root.remove_child(&stranger);
    EXPECT_EQ(root.child_count(), 3);
    // Removes from the middle, where a must be linked on to c, and then from the front, where the
    // parent's first link must move. Removed nodes are not touched again.
    root.remove_child(b);
    EXPECT_EQ(root.child(), a);
    EXPECT_EQ(a->sibling(), c);
    root.remove_child(a);
    EXPECT_EQ(root.child(), c);
    EXPECT_EQ(root.child_count(), 1);
}

TEST(TreeNode, FirstNonPassChildFollowsListOrder) {
    TreeNode root(pass_move, 0.0f, 1);
    EXPECT_EQ(root.first_non_pass_child(), nullptr);
    add_child(root, pass_move, 0.5f);
    EXPECT_EQ(root.first_non_pass_child(), nullptr);
    TreeNode* a = add_child(root, 10, 0.1f);
    add_child(root, 11, 0.9f);
    // The child with prior 0.1 is returned although 0.9 follows it: position in the list decides,
    // not the prior.
    EXPECT_EQ(root.first_non_pass_child(), a);
}

}  // namespace
