#include "search/tree_node.h"

#include <cmath>

#include "board/spinlock.h"
#include "frontend/config.h"
#include "playout/playout.h"

namespace {

constexpr int network_scan_limit = max_children_per_node;

float network_value(const TreeNode& child, int colour, float log_total, int total) {
    float p = child.prior;
    int n = child.visit_count();
    float penalty = opt_prior_penalty / p;
    if (n > 0) {
        float w = static_cast<float>(child.value_sum() / n);
        if (colour == white) w = 1.0f - w;
        return w + std::sqrt(log_total / n * opt_exploration) -
               std::sqrt(log_total / total) * penalty;
    }
    if (total == 1) return opt_unvisited_value - penalty;
    return opt_unvisited_value - std::sqrt(log_total / total) * penalty;
}

float amaf_value(const TreeNode& child, int colour) {
    float p = child.prior;
    int n = child.visit_count();
    float w, u;
    if (n > 0) {
        double sum = child.value_sum();
        w = static_cast<float>(sum / n);
        if (colour == white) w = 1.0f - w;
        u = std::sqrt(p * 0.005f / n);
    } else {
        w = 1.1f;
        u = std::sqrt(p * 0.005f);
    }
    float beta = static_cast<float>(std::max(0.0, 1.0 - std::log(n + 1.0) / 11.0));
    float a = static_cast<float>(child.amaf_rate());
    return (a + u) * beta + (1.0f - beta) * w;
}

}  // namespace

TreeNode::TreeNode(int move, float prior, int expand_threshold)
    : move(move), prior(prior), expand_threshold(expand_threshold) {}

TreeNode::~TreeNode() {
    SpinLockGuard guard(lock);
    TreeNode* c = child();
    while (c != nullptr) {
        TreeNode* next = c->sibling();
        delete c;
        c = next;
    }
    first_child.store(nullptr, std::memory_order_relaxed);
}

double TreeNode::amaf_rate() const {
    return amaf_wins.load(std::memory_order_relaxed) / amaf_visits.load(std::memory_order_relaxed);
}

int TreeNode::child_count() const {
    int count = 0;
    for (TreeNode* c = child(); c != nullptr; c = c->sibling()) count++;
    return count;
}

float TreeNode::win_rate(int colour) const {
    float w = static_cast<float>(value_sum() / visit_count());
    return colour == black ? w : 1.0f - w;
}

int TreeNode::valid_children(TreeNode** out, int limit) {
    SpinLockGuard guard(lock);
    int count = 0;
    for (TreeNode* c = child(); c != nullptr && count < limit; c = c->sibling()) {
        if (c->is_valid()) out[count++] = c;
    }
    return count;
}

// The child list is read under this node's lock; the children's counters
// are read without their locks, so the values are scored after the lock is
// released.
TreeNode* TreeNode::select_child(int colour, bool use_network) {
    TreeNode* considered[max_children_per_node];
    TreeNode* best = nullptr;
    float best_value = -1000.0f;

    if (use_network) {
        int count = valid_children(considered, network_scan_limit);
        if (count == 0) return nullptr;
        int total = 1;
        for (int i = 0; i < count; i++) total += considered[i]->visit_count();
        float log_total = std::log(static_cast<float>(total));
        float widen = log_total * opt_widening_slope + opt_widening_base;
        float first_prior = considered[0]->prior;
        for (int i = 0; i < count; i++) {
            TreeNode* c = considered[i];
            if (first_prior > c->prior * widen) break;
            float value = network_value(*c, colour, log_total, total);
            if (value > best_value) {
                best_value = value;
                best = c;
            }
        }
        return best;
    }

    int v = visit_count();
    int limit = 2;
    if (v > 0) limit = std::max(2, static_cast<int>((std::log(static_cast<double>(v)) - 3.0) * 3.0 + 2.0));
    int count = valid_children(considered, std::min(limit, max_children_per_node));
    for (int i = 0; i < count; i++) {
        float value = amaf_value(*considered[i], colour);
        if (value > best_value) {
            best_value = value;
            best = considered[i];
        }
    }
    return best;
}

void TreeNode::update_amaf(const Playout& playout, int colour) {
    const VertexSet& marked = colour == black ? playout.black_first_moves : playout.white_first_moves;
    float s = playout.normalized_score;
    bool won = colour == black ? s > 0.0f : s < 0.0f;
    // The walk holds this node's lock, so a re-ordering cannot cut it short;
    // the marked children are updated after it. Children live as long as
    // the tree.
    TreeNode* marked_children[max_children_per_node];
    int count = 0;
    {
        SpinLockGuard guard(lock);
        for (TreeNode* c = child(); c != nullptr && count < max_children_per_node; c = c->sibling()) {
            if (c->move != pass_move && marked.test(c->move)) marked_children[count++] = c;
        }
    }
    for (int i = 0; i < count; i++) {
        TreeNode* c = marked_children[i];
        add_atomic(c->amaf_visits, 1);
        if (won) add_atomic(c->amaf_wins, 1.0f + 0.05f * std::fabs(s));
        if (s == 0.0f) add_atomic(c->amaf_wins, 0.5);
    }
}

TreeNode* TreeNode::first_non_pass_child() const {
    for (TreeNode* c = child(); c != nullptr; c = c->sibling()) {
        if (c->move != pass_move) return c;
    }
    return nullptr;
}

void TreeNode::invalidate() {
    SpinLockGuard guard(lock);
    valid.store(false, std::memory_order_relaxed);
}

void TreeNode::remove_child(TreeNode* target) {
    SpinLockGuard guard(lock);
    TreeNode* prev = nullptr;
    for (TreeNode* c = child(); c != nullptr; prev = c, c = c->sibling()) {
        if (c != target) continue;
        TreeNode* next = c->sibling();
        if (prev == nullptr) {
            first_child.store(next, std::memory_order_relaxed);
        } else {
            prev->next_sibling.store(next, std::memory_order_relaxed);
        }
        delete c;
        return;
    }
}
