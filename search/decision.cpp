#include <cmath>

#include "board/diag.h"
#include "playout/final_score.h"
#include "search/tree_search.h"

namespace {

// Resigning: the chosen move wins less than this share of its simulations,
// measured on more than this many, once a third of the board's points have
// had a move.
constexpr float resign_win_rate = 0.15f;
constexpr int resign_min_visits = 90;

// Early exit: the first move's win rate, less three standard deviations of
// a win rate of one half measured on its visits, is above the second's plus
// the same; or the first move wins almost never or almost always.
constexpr double exit_deviations = 3.0;
constexpr double exit_losing_rate = 0.1;
constexpr double exit_winning_rate = 0.95;

// Where the network's first prior is this many times the second, the search
// plays it after one simulation.
constexpr float obvious_prior_ratio = 5.0f;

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

    // Takes the first child that is not a pass instead; false when there is none.
    auto replace_pass = [&](const char* none, const char* replaced) {
        TreeNode* other = root.first_non_pass_child();
        if (other == nullptr) {
            diag_printf("%s\n", none);
            return false;
        }
        diag_printf("%s\n", replaced);
        chosen = other;
        w = rate_or_one(*other, colour);
        return true;
    };

    if (flags & avoid_pass_flag) {
        if (chosen->move == pass_move &&
            !replace_pass("Pass is the only acceptable move.", "Preferring not to pass.")) {
            return pass_move;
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
            if (!replace_pass("No alternative to passing.", "Avoiding pass because it loses.")) return pass_move;
        }
    }

    // The resign test reads the move actually chosen: its win rate w and its
    // own visits. When a pass was replaced by another move, the pass's
    // visits say nothing about how well w is measured, and a replacement
    // with a handful of visits must not resign the game.
    int size = game->size;
    if (!(flags & never_resign_flag) && w < resign_win_rate && chosen->visit_count() > resign_min_visits &&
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
    double low = wa - exit_deviations * std::sqrt(0.25 / na);
    double high = wb + exit_deviations * std::sqrt(0.25 / nb);
    if (low > high) {
        diag_printf("Allowing early exit: low: %f%% > high: %f%%\n", low * 100, high * 100);
        return true;
    }
    if (wa < exit_losing_rate || wa > exit_winning_rate) {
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
    return second == nullptr || first->prior > obvious_prior_ratio * second->prior;
}
