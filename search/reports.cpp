/*
 * Reports search results as text: the best children with their statistics, and the line of best
 * moves below a node. principal_variation does the walking for the other two reports; it re-sorts
 * the children at each step and plays the moves on the position it is given, so callers pass a
 * copy.
 */
#include <algorithm>

#include "board/diag.h"
#include "search/tree_search.h"

namespace {

// Values add 0.05 times the normalised score to the win share, so they can
// leave 0-1 by a few hundredths; as win rates they show clamped.
float percent(double rate) { return static_cast<float>(std::min(100.0, std::max(0.0, rate * 100.0))); }

float win_percent(const TreeNode& node, int colour) {
    return node.visit_count() > 0 ? percent(node.win_rate(colour)) : 0.0f;
}

}  // namespace

// The reports play on copies of the position alone: a copy of the game would
// copy its whole history.
std::string TreeSearch::principal_variation(Position& on, TreeNode& node) {
    std::string text;
    TreeNode* current = &node;
    // Ends at a childless node, not at an unvisited one, so the last move can be a child without
    // visits, placed first by its prior.
    while (current->has_children()) {
        current->sort_children(on.to_move);
        TreeNode* best = current->child();
        text += on.move_to_text(best->move);
        text += ' ';
        on.play_move(on.to_move, best->move);
        current = best;
    }
    return text;
}

void TreeSearch::print_stats(const Position& on, TreeNode& node) {
    int colour = on.to_move;
    if (!node.has_children()) return;
    node.sort_children(colour);
    TreeNode* first = node.child();
    // Visited children sort first, so a first child without visits means that none had any when
    // sorted.
    if (first->visit_count() == 0) return;

    int shown = 0;
    for (TreeNode* c = first; c != nullptr && shown < 6; c = c->sibling(), shown++) {
        int n = c->visit_count();
        float rate = win_percent(*c, colour);
        float amaf = n > 0 ? percent(c->amaf_rate()) : 0.0f;
        std::string move = on.move_to_text(c->move);
        diag_printf("%4s -> %7d (U: %5.2f%%) (R: %5.2f%%: %7d) (N: %4.1f%%) PV: ", move.c_str(), n, rate,
                    amaf, c->counters().amaf_visits.load(std::memory_order_relaxed), c->prior * 100.0f);
        // Each child needs a new copy, since the walk leaves its position at the end of the line.
        // The walk sorts only below c, so it does not touch the sibling links this loop follows.
        Position after = on;
        after.play_move(colour, c->move);
        std::string pv = principal_variation(after, *c);
        diag_printf("%s\n", (move + " " + pv).c_str());
    }

    Position copy = on;
    std::string pv = principal_variation(copy, node);
    diag_printf("====================================\n%d visits, score %5.2f%% (from %5.2f%%) PV: ",
                first->visit_count(), win_percent(*first, colour), win_percent(node, colour));
    diag_printf("%s", pv.c_str());
    diag_printf("\n");
}

void TreeSearch::print_analysis_line() {
    Position copy = *game;
    std::string pv = principal_variation(copy, root);
    diag_printf("Nodes: %d, Win: %5.2f%%, PV: %s\n", root.visit_count(), win_percent(root, game->to_move),
                pv.c_str());
}
