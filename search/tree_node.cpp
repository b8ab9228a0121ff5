#include "search/tree_node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "board/spinlock.h"
#include "playout/playout.h"
#include "search/node_pool.h"
#include "search/transposition_table.h"

namespace {

constexpr int network_scan_limit = max_children_per_node;

// AMAF selection: value = beta * (AMAF rate + exploration) + (1 - beta) * win rate.
constexpr float amaf_exploration = 0.005f;    // weight of prior / visits under the exploration root
constexpr float amaf_unvisited_value = 1.1f;  // win rate of a child not visited yet: above any real one
constexpr double amaf_horizon = 11.0;         // beta = 1 - log(visits + 1) / horizon, 0 from about 60,000 visits

float network_value(const TreeNode& child, int colour, float log_total, int total,
                    const SelectionSettings& settings) {
    float p = child.prior;
    int n = child.visit_count();
    float penalty = settings.prior_penalty / p;
    if (n > 0) {
        float w = static_cast<float>(child.value_sum() / n);
        if (colour == white) w = 1.0f - w;
        return w + std::sqrt(log_total / n * settings.exploration) -
               std::sqrt(log_total / total) * penalty;
    }
    if (total == 1) return settings.unvisited_value - penalty;
    return settings.unvisited_value - std::sqrt(log_total / total) * penalty;
}

float amaf_value(const TreeNode& child, int colour) {
    float p = child.prior;
    int n = child.visit_count();
    float w, u;
    if (n > 0) {
        double sum = child.value_sum();
        w = static_cast<float>(sum / n);
        if (colour == white) w = 1.0f - w;
        u = std::sqrt(p * amaf_exploration / n);
    } else {
        w = amaf_unvisited_value;
        u = std::sqrt(p * amaf_exploration);
    }
    float beta = static_cast<float>(std::max(0.0, 1.0 - std::log(n + 1.0) / amaf_horizon));
    float a = static_cast<float>(child.amaf_rate());
    return (a + u) * beta + (1.0f - beta) * w;
}

}  // namespace

ChildBlock* ChildBlock::allocate(int count) {
    void* storage = ::operator new(sizeof(ChildBlock) + child_storage_bytes(count),
                                   std::align_val_t(alignof(ChildBlock)));
    return new (storage) ChildBlock();
}

void ChildBlock::release(ChildBlock* block) {
    ::operator delete(block, std::align_val_t(alignof(ChildBlock)));
}

TreeNode::TreeNode(int move, float prior, int expand_threshold, NodePool* pool, void* counters)
    : pool(pool), move(move), prior(prior), expand_threshold(expand_threshold) {
    if (counters != nullptr) {
        counters_ = new (counters) NodeCounters();
    } else {
        counters_ = new NodeCounters();
        counters_->owned = true;
    }
}

TreeNode::~TreeNode() {
    TranspositionEntry* slot = table_slot.load(std::memory_order_relaxed);
    if (slot != nullptr) TranspositionTable::release(*slot, *this);
    {
        SpinLockGuard guard(counters_->lock);
        TreeNode* c = child();
        while (c != nullptr) {
            TreeNode* next = c->sibling();
            c->~TreeNode();
            c = next;
        }
        first_child.store(nullptr, std::memory_order_relaxed);
        while (child_blocks != nullptr) {
            ChildBlock* next = child_blocks->next;
            ChildBlock::release(child_blocks);
            child_blocks = next;
        }
    }
    if (counters_->owned) delete counters_;
}

TreeNode::ChildStorage TreeNode::child_storage(int count) {
    if (pool != nullptr) return {static_cast<TreeNode*>(pool->allocate(child_storage_bytes(count))), count};
    ChildBlock* block = ChildBlock::allocate(count);
    SpinLockGuard guard(counters_->lock);
    block->next = child_blocks;
    child_blocks = block;
    return {block->nodes(), count};
}

double TreeNode::amaf_rate() const {
    return counters_->amaf_wins.load(std::memory_order_relaxed) /
           counters_->amaf_visits.load(std::memory_order_relaxed);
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

// No fences are needed: every link is stored with release and loaded with
// acquire, so a reader that sees any link of a re-linking also sees the odd
// version stored before it when it reads the version again.
void TreeNode::begin_relink() {
    list_version.store(list_version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void TreeNode::end_relink() {
    list_version.store(list_version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

ChildListWrite::ChildListWrite(TreeNode& node) : guard_(node.counters().lock), node_(node) {
    node_.begin_relink();
}

ChildListWrite::~ChildListWrite() { node_.end_relink(); }

void TreeNode::read_children(ChildSnapshot& out) const {
    for (;;) {
        uint32_t before = list_version.load(std::memory_order_acquire);
        if (before & 1u) continue;  // a writer is re-linking
        int count = 0;
        for (TreeNode* c = child(); c != nullptr && count < ChildSnapshot::capacity; c = c->sibling()) {
            out.nodes[count++] = c;
        }
        if (list_version.load(std::memory_order_relaxed) == before) {
            out.count = count;
            return;
        }
    }
}

TreeNode* TreeNode::select_child(int colour, bool use_network, const SelectionSettings& settings) {
    ChildSnapshot children;
    return select_child(colour, use_network, settings, children);
}

// Scores a consistent read of the child list; the children's counters are
// read without their locks.
TreeNode* TreeNode::select_child(int colour, bool use_network, const SelectionSettings& settings,
                                 ChildSnapshot& children) {
    read_children(children);
    for (int i = 0; i < children.count; i++) __builtin_prefetch(&children.nodes[i]->counters());
    TreeNode* considered[max_children_per_node];
    int limit = network_scan_limit;
    if (!use_network) {
        int v = visit_count();
        limit = 2;
        if (v > 0) limit = std::max(2, static_cast<int>((std::log(static_cast<double>(v)) - 3.0) * 3.0 + 2.0));
        limit = std::min(limit, max_children_per_node);
    }
    int count = 0;
    for (int i = 0; i < children.count && count < limit; i++) {
        if (children.nodes[i]->is_valid()) considered[count++] = children.nodes[i];
    }

    TreeNode* best = nullptr;
    float best_value = -1000.0f;
    if (use_network) {
        if (count == 0) return nullptr;
        int total = 1;
        for (int i = 0; i < count; i++) total += considered[i]->visit_count();
        float log_total = std::log(static_cast<float>(total));
        float widen = log_total * settings.widening_slope + settings.widening_base;
        float first_prior = considered[0]->prior;
        for (int i = 0; i < count; i++) {
            TreeNode* c = considered[i];
            if (first_prior > c->prior * widen) break;
            float value = network_value(*c, colour, log_total, total, settings);
            if (value > best_value) {
                best_value = value;
                best = c;
            }
        }
        return best;
    }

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
    ChildSnapshot children;
    read_children(children);
    update_amaf(children, playout, colour);
}

// Children live as long as the tree, so the snapshot stays good.
void TreeNode::update_amaf(const ChildSnapshot& children, const Playout& playout, int colour) {
    const VertexSet& marked = colour == black ? playout.black_first_moves : playout.white_first_moves;
    const float s = playout.normalized_score;
    const bool won = colour == black ? s > 0.0f : s < 0.0f;
    const float credit = result_value<float>(colour, s);
    TreeNode* credited[ChildSnapshot::capacity];
    int count = 0;
    for (int i = 0; i < children.count; i++) {
        TreeNode* c = children.nodes[i];
        if (c->move == pass_move || !marked.test(c->move)) continue;
        __builtin_prefetch(&c->counters(), 1);
        credited[count++] = c;
    }
    for (int i = 0; i < count; i++) {
        TreeNode* c = credited[i];
        NodeCounters& counters = c->counters();
        add_atomic(counters.amaf_visits, 1);
        if (won || s == 0.0f) add_atomic(counters.amaf_wins, credit);
    }
}

TreeNode* TreeNode::first_non_pass_child() const {
    for (TreeNode* c = child(); c != nullptr; c = c->sibling()) {
        if (c->move != pass_move) return c;
    }
    return nullptr;
}

void TreeNode::invalidate() {
    SpinLockGuard guard(counters_->lock);
    counters_->valid.store(false, std::memory_order_relaxed);
}

void TreeNode::remove_child(TreeNode* target) {
    ChildListWrite guard(*this);
    TreeNode* prev = nullptr;
    for (TreeNode* c = child(); c != nullptr; prev = c, c = c->sibling()) {
        if (c != target) continue;
        TreeNode* next = c->sibling();
        if (prev == nullptr) {
            first_child.store(next, std::memory_order_release);
        } else {
            prev->next_sibling.store(next, std::memory_order_release);
        }
        c->~TreeNode();
        return;
    }
}
