#include <cmath>

#include "board/diag.h"
#include "playout/final_score.h"
#include "search/tree_search.h"

namespace {

bool passing_loses(float score, int colour) {
    return (score > 0.0f && colour == white) || (score < 0.0f && colour == black);
}

float rate_or_one(const TreeNode& node, int colour) {
    return node.visit_count() > 0 ? node.win_rate(colour) : 1.0f;
}

}  // namespace

int TreeSearch::best_move(int flags) {
    int colour = game->to_move;
    root.sort_children(colour);
    TreeNode* first = root.child();
    if (first == nullptr) return pass_move;
    if (first->visit_count() == 0) return first->move;

    float w = first->win_rate(colour);
    chosen_win_rate = w;
    TreeNode* chosen = first;

    if (flags & avoid_pass_flag) {
        if (chosen->move == pass_move) {
            TreeNode* other = root.first_non_pass_child();
            if (other == nullptr) {
                diag_printf("Pass is the only acceptable move.\n");
                return pass_move;
            }
            diag_printf("Preferring not to pass.\n");
            chosen = other;
            w = rate_or_one(*other, colour);
        }
    } else {
        int move = chosen->move;
        if (game->last_move == pass_move) {
            if (passing_loses(pass_decision_score(*game, memory.ownership), colour)) {
                diag_printf("Passing loses, I'll play on\n");
            } else {
                diag_printf("Passing wins, I'll pass out\n");
                move = pass_move;
            }
        }
        if (move == pass_move) {
            if (!passing_loses(pass_decision_score(*game, memory.ownership), colour)) {
                diag_printf("Passing wins :-)\n");
                return pass_move;
            }
            diag_printf("Passing loses :-(\n");
            TreeNode* other = root.first_non_pass_child();
            if (other == nullptr) {
                diag_printf("No alternative to passing.\n");
                return pass_move;
            }
            diag_printf("Avoiding pass because it loses.\n");
            chosen = other;
            w = rate_or_one(*other, colour);
        }
    }

    // The resign test reads the move actually chosen: its win rate w and its
    // own visits. When a pass was replaced by another move, the pass's
    // visits say nothing about how well w is measured, and a replacement
    // with a handful of visits must not resign the game.
    int size = game->size;
    if (!(flags & never_resign_flag) && w < 0.15f && chosen->visit_count() > 90 &&
        game->move_number > size * size / 3) {
        diag_printf("Score looks bad. Resigning.\n");
        return resign_move;
    }
    return chosen->move;
}

bool TreeSearch::early_exit_allowed() {
    int colour = game->to_move;
    if (!root.has_children()) return false;
    root.sort_children(colour);
    TreeNode* first = root.child();
    int na = first->visit_count();
    if (na == 0) return false;
    TreeNode* second = first->sibling();
    if (second == nullptr || second->visit_count() == 0) return true;

    int nb = second->visit_count();
    double wa = first->win_rate(colour);
    double wb = second->win_rate(colour);
    double low = wa - 3.0 * std::sqrt(0.25 / na);
    double high = wb + 3.0 * std::sqrt(0.25 / nb);
    if (low > high) {
        diag_printf("Allowing early exit: low: %f%% > high: %f%%\n", low * 100, high * 100);
        return true;
    }
    if (wa < 0.1 || wa > 0.95) {
        diag_printf("Allowing early exit: score: %f%%\n", wa * 100);
        return true;
    }
    return false;
}

bool TreeSearch::is_obvious_move() {
    if (!use_network || game->last_move == pass_move) return false;
    TreeNode* first = root.child();
    if (first == nullptr) return false;
    TreeNode* second = first->sibling();
    return second == nullptr || first->prior > 5.0f * second->prior;
}
