#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/position.h"
#include "board/spinlock.h"
#include "board/scored_move.h"
#include "search/search_settings.h"

class GamePosition;
class NodePool;
class Playout;
class PriorSource;
class TreeNode;
struct ChildBlock;
struct TranspositionEntry;

// Expansion links at most this many children.
constexpr int max_children_per_node = 35;

// A playout's value to the side that won it is the win plus this share of
// the normalised score, so that larger wins count a little more.
constexpr double score_share = 0.05;
template <typename Real>
Real win_value(Real abs_score) {
    return Real(1) + Real(score_share) * abs_score;
}

// The value to colour of a playout of normalised score s (from black's
// side): win_value for a win, one half for a draw, and for a loss the share
// of the score alone (below 0), so that black's and white's add up to 1.
template <typename Real>
Real result_value(int colour, float s) {
    const float own = colour == black ? s : -s;
    if (own > 0.0f) return win_value<Real>(own);
    if (own == 0.0f) return Real(0.5);
    return Real(score_share) * own;
}

// The children of a node as one consistent read of its list.
struct ChildSnapshot {
    // Nodes have at most 35 children; the room beyond covers hand-built
    // lists with invalid children in the selection window.
    static constexpr int capacity = 64;
    TreeNode* nodes[capacity];
    int count = 0;
};

// What every simulation through a node, or through its parent, writes.
// Writes happen under the lock, except the AMAF counters, which the parent's
// AMAF update adds to by atomic read-modify-write. The counters and the
// valid flag are atomics because selection and the reports read them without
// the lock. Relaxed ordering is enough for the counters: readers only need
// values the counters really held.
struct alignas(32) NodeCounters {
    std::atomic<double> black_value_sum{0.0};
    std::atomic<double> amaf_wins{10.0};
    std::atomic<int> visits{0};
    std::atomic<int> amaf_visits{20};
    std::atomic<uint8_t> lock{0};
    std::atomic<bool> valid{true};
    bool expanding = false;  // guarded by lock
    bool owned = false;      // allocated by the node, not in its parent's block
};

static_assert(sizeof(NodeCounters) == 32, "two nodes' counters to a cache line");

// One node of the search tree. Values are counted from black's side.
//
// The child list is read without the lock: writers of the list (linking,
// re-ordering, removal) hold the lock and keep list_version odd while they
// re-link, and a reader retries until it has walked the list between two
// equal even versions. Links are stored with release and loaded with
// acquire, so a reader that reaches a new child also sees its constructor's
// writes. Readers thus never write the parent's cache line.
//
// The node takes one cache line, of what selection reads and only expansion
// and re-ordering write; its counters live apart. The children of one
// expansion share one block, their nodes first and then their counters
// packed two to a line, so a selection or an AMAF update over all the
// children touches half as many counter lines as there are children. The
// block comes from the tree's pool when it has one, else it is a ChildBlock
// of the parent's own. A node made on its own allocates its counters.
class alignas(64) TreeNode {
public:
    // Counters is storage for the node's counters (from child_storage), or
    // null for the node to allocate them.
    TreeNode(int move, float prior, int expand_threshold, NodePool* pool = nullptr,
             void* counters = nullptr);
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Selection and statistics. The snapshot form of select_child also
    // hands back the children it read, for the AMAF update of the same
    // simulation: the set of children does not change once linked.
    TreeNode* select_child(int colour, bool use_network, const SelectionSettings& settings);
    TreeNode* select_child(int colour, bool use_network, const SelectionSettings& settings,
                           ChildSnapshot& children);
    float win_rate(int colour) const;
    void update_amaf(const Playout& playout, int colour);
    void update_amaf(const ChildSnapshot& children, const Playout& playout, int colour);
    TreeNode* first_non_pass_child() const;
    void invalidate();
    void remove_child(TreeNode* child);
    void sort_children(int colour);

    // Expansion.
    // Makes the children from the moves priors scores for pos, unless the
    // node already has children, is being expanded, follows two passes, or
    // the calling thread may not start another expansion.
    void expand(std::atomic<int>* node_count, const Position& pos, PriorSource& priors, bool root);
    // One child a move, the best max_children_per_node by score.
    void create_children(std::atomic<int>* node_count, const Position& pos, ScoredMoveList list);
    void remove_superko_children(const GamePosition& pos);
    // Storage for count children and their counters, which the caller
    // constructs: child i at nodes + i with its counters at counters(i).
    struct ChildStorage {
        TreeNode* nodes;
        int count;
        void* counters(int i) const { return reinterpret_cast<NodeCounters*>(nodes + count) + i; }
    };
    ChildStorage child_storage(int count);

    // Lock-free accessors.
    TreeNode* child() const { return first_child.load(std::memory_order_acquire); }
    TreeNode* sibling() const { return next_sibling.load(std::memory_order_acquire); }
    bool has_children() const { return child() != nullptr; }
    NodeCounters& counters() const { return *counters_; }
    int visit_count() const { return counters_->visits.load(std::memory_order_relaxed); }
    double value_sum() const { return counters_->black_value_sum.load(std::memory_order_relaxed); }
    double amaf_rate() const;
    bool is_valid() const { return counters_->valid.load(std::memory_order_relaxed); }
    int child_count() const;
    // The whole child list, up to the snapshot's capacity, in list order.
    void read_children(ChildSnapshot& out) const;
    // Bracket a re-linking of the child list; the caller holds the lock.
    void begin_relink();
    void end_relink();

    std::atomic<TreeNode*> first_child{nullptr};
    std::atomic<TreeNode*> next_sibling{nullptr};
    NodePool* pool;                      // the tree's, shared with the children
    ChildBlock* child_blocks = nullptr;  // guarded by lock; without a pool
    // The transposition slot this node took over last; it may own it still.
    std::atomic<TranspositionEntry*> table_slot{nullptr};
    int move;
    float prior;
    int expand_threshold;
    std::atomic<uint32_t> list_version{0};  // odd while the list is re-linked

private:
    NodeCounters* counters_;
};

static_assert(sizeof(TreeNode) == 64, "a node is one cache line");

// The bytes of the storage of count children and their counters.
inline size_t child_storage_bytes(int count) {
    size_t counters = count * sizeof(NodeCounters);
    return count * sizeof(TreeNode) + (counters + 63) / 64 * 64;
}

// The storage of the children one expansion of a node without a pool makes:
// this header, then the nodes and their counters, in one allocation. The
// parent chains its blocks and frees them when it is destroyed, after its
// children.
struct alignas(TreeNode) ChildBlock {
    // Storage for count nodes and their counters; the caller constructs them.
    static ChildBlock* allocate(int count);
    static void release(ChildBlock* block);
    TreeNode* nodes() { return reinterpret_cast<TreeNode*>(this + 1); }

    ChildBlock* next = nullptr;
};

// Holds a node's lock while its child list is re-linked; lock-free readers
// of the list wait meanwhile.
class ChildListWrite {
public:
    explicit ChildListWrite(TreeNode& node);
    ~ChildListWrite();
    ChildListWrite(const ChildListWrite&) = delete;
    ChildListWrite& operator=(const ChildListWrite&) = delete;

private:
    SpinLockGuard guard_;
    TreeNode& node_;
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
