#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "search/scored_move.h"

class GamePosition;
class Playout;

// Expansion links at most this many children.
constexpr int max_children_per_node = 35;

// One node of the search tree. Values are counted from black's side.
//
// Writes happen under the node's own lock, except the AMAF counters, which
// the parent's AMAF update adds to by atomic read-modify-write. The counters,
// the valid flag and the child links are atomics because selection and the
// reports read them without the lock. Relaxed ordering is enough: readers
// only need values the counters really held, and the child list is only
// walked under the parent's lock.
class TreeNode {
public:
    TreeNode(int move, float prior, int expand_threshold);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Selection and statistics.
    TreeNode* select_child(int colour, bool use_network);
    float win_rate(int colour) const;
    void update_amaf(const Playout& playout, int colour);
    TreeNode* first_non_pass_child() const;
    void invalidate();
    void remove_child(TreeNode* child);
    void sort_children(int colour);

    // Expansion.
    void expand(std::atomic<int>* node_count, const Position& pos, bool use_network, bool root);
    void expand_from_scored_moves(std::atomic<int>* node_count, const Position& pos,
                                  const ScoredMoveList& list);
    void create_children(std::atomic<int>* node_count, const Position& pos, ScoredMoveList list);
    void remove_superko_children(const GamePosition& pos);

    // Relaxed accessors for the lock-free readers.
    TreeNode* child() const { return first_child.load(std::memory_order_relaxed); }
    TreeNode* sibling() const { return next_sibling.load(std::memory_order_relaxed); }
    bool has_children() const { return child() != nullptr; }
    int visit_count() const { return visits.load(std::memory_order_relaxed); }
    double value_sum() const { return black_value_sum.load(std::memory_order_relaxed); }
    double amaf_rate() const;
    bool is_valid() const { return valid.load(std::memory_order_relaxed); }
    int child_count() const;
    // Up to limit valid children in list order, read under the lock.
    int valid_children(TreeNode** out, int limit);

    std::atomic<TreeNode*> first_child{nullptr};
    std::atomic<TreeNode*> next_sibling{nullptr};
    int move;
    std::atomic<double> black_value_sum{0.0};
    std::atomic<int> visits{0};
    std::atomic<double> amaf_wins{10.0};
    std::atomic<int> amaf_visits{20};
    float prior;
    std::atomic<bool> valid{true};
    int expand_threshold;
    bool expanding = false;  // guarded by lock
    std::atomic<uint8_t> lock{0};
};

// Adds to an atomic whose writers all hold the same lock.
template <typename T, typename U>
inline void add_locked(std::atomic<T>& field, U amount) {
    field.store(field.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

// Adds to an atomic that writers update without a common lock.
inline void add_atomic(std::atomic<double>& field, double amount) {
    double old = field.load(std::memory_order_relaxed);
    while (!field.compare_exchange_weak(old, old + amount, std::memory_order_relaxed)) {
    }
}
inline void add_atomic(std::atomic<int>& field, int amount) {
    field.fetch_add(amount, std::memory_order_relaxed);
}

// The ranking of a node's children: visits first, win rate between children
// that both have many visits.
struct ChildRank {
    TreeNode* node;
    int visits;
    float win_rate;
};

struct ChildOrder {
    explicit ChildOrder(int max_visits) : max_visits(max_visits) {}
    bool operator()(const ChildRank& a, const ChildRank& b) const;

    int max_visits;
};
