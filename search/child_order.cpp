/*
 * Orders a node's children so that the first is the move to prefer for a colour. sort_children
 * copies each child's visits and win rate into a snapshot, sorts that with ChildOrder, then
 * rewrites the sibling links, so counts that change meanwhile cannot upset the sort.
 */
#include <vector>

#include "board/spinlock.h"
#include "search/tree_node.h"

bool ChildOrder::operator()(const ChildRank& a, const ChildRank& b) const {
    if (a.visits == 0) return b.visits == 0 && a.node->prior > b.node->prior;
    if (b.visits == 0) return true;
    // Win rate decides only between two children that each have over 15 visits and more than half
    // of the maximum. With a maximum of 100, 60 against 51 goes by win rate, 60 against 50 by
    // visits.
    if (a.visits > 15 && b.visits > 15 && 2 * a.visits > max_visits && 2 * b.visits > max_visits &&
        a.win_rate != b.win_rate) {
        return a.win_rate > b.win_rate;
    }
    return a.visits > b.visits;
}

void TreeNode::sort_children(int colour) {
    // Only the re-linking at the end needs lock-free readers to wait.
    SpinLockGuard guard(counters().lock);
    std::vector<ChildRank> ranks;
    int max_visits = 0;
    for (TreeNode* c = child(); c != nullptr; c = c->sibling()) {
        int n = c->visit_count();
        float w = 0.0f;
        if (n > 0) {
            w = static_cast<float>(c->value_sum() / n);
            if (colour == white) w = 1.0f - w;
        }
        ranks.push_back({c, n, w});
        max_visits = std::max(max_visits, n);
    }
    // The re-linking reads front() and back(), which need at least one child.
    if (ranks.empty()) return;

    // Stable insertion sort on the snapshot: the order need not be a strict
    // weak ordering, and the lists are short.
    ChildOrder before(max_visits);
    for (size_t i = 1; i < ranks.size(); i++) {
        ChildRank item = ranks[i];
        size_t j = i;
        while (j > 0 && before(item, ranks[j - 1])) {
            ranks[j] = ranks[j - 1];
            j--;
        }
        ranks[j] = item;
    }

    begin_relink();
    for (size_t i = 0; i + 1 < ranks.size(); i++) {
        ranks[i].node->next_sibling.store(ranks[i + 1].node, std::memory_order_release);
    }
    ranks.back().node->next_sibling.store(nullptr, std::memory_order_release);
    first_child.store(ranks.front().node, std::memory_order_release);
    end_relink();
}
