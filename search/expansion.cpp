#include <algorithm>
#include <new>
#include <utility>

#include "board/spinlock.h"
#include "search/prior_source.h"
#include "search/tree_node.h"

namespace {

// Visits a new child takes before it is expanded in turn: fewer for an
// urgent one (next to an opponent string of two liberties or fewer, or to an
// own string in atari).
constexpr int child_threshold = 15;
constexpr int urgent_threshold = 5;

}  // namespace

void TreeNode::expand(std::atomic<int>* node_count, const Position& pos, PriorSource& priors, bool root) {
    {
        SpinLockGuard guard(counters_->lock);
        if (has_children() || pos.passes >= 2 || !priors.can_expand() || counters_->expanding) return;
        counters_->expanding = true;
    }
    priors.score_moves(pos, root, [this, node_count](const Position& scored, ScoredMoveList moves) {
        create_children(node_count, scored, std::move(moves));
    });
}

void TreeNode::create_children(std::atomic<int>* node_count, const Position& pos, ScoredMoveList list) {
    std::stable_sort(list.begin(), list.end(), [](const ScoredMove& a, const ScoredMove& b) {
        return a.score < b.score || (a.score == b.score && a.vertex < b.vertex);
    });
    if (list.empty()) return;

    // The children are made and chained first; the lock is held only to
    // link the chain at the head of the list.
    size_t start = list.size() > max_children_per_node ? list.size() - max_children_per_node : 0;
    int colour = pos.to_move;
    int made = 0;
    ChildStorage storage = child_storage(static_cast<int>(list.size() - start));
    TreeNode* head = nullptr;
    TreeNode* tail = nullptr;
    for (size_t i = start; i < list.size(); i++) {
        int v = list[i].vertex;
        TreeNode* c = new (storage.nodes + made)
            TreeNode(v, list[i].score, child_threshold, pool, storage.counters(made));
        if (v != pass_move && (pos.min_enemy_liberties(colour, v) <= 2 ||
                               pos.min_enemy_liberties(1 - colour, v) == 1)) {
            c->expand_threshold = urgent_threshold;
        }
        c->next_sibling.store(head, std::memory_order_relaxed);
        if (tail == nullptr) tail = c;
        head = c;
        made++;
    }

    {
        ChildListWrite guard(*this);
        tail->next_sibling.store(child(), std::memory_order_release);
        first_child.store(head, std::memory_order_release);
    }
    node_count->fetch_add(made, std::memory_order_relaxed);
}

void TreeNode::remove_superko_children(const GamePosition& pos) {
    TreeNode* c = child();
    while (c != nullptr) {
        TreeNode* next = c->sibling();
        if (c->move != pass_move) {
            GamePosition after = pos;
            after.play_move(pos.to_move, c->move);
            if (after.is_superko()) remove_child(c);
        }
        c = next;
    }
}
