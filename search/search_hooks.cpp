#include "search/search_hooks.h"

#include "book/opening_book.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "search/tree_node.h"

namespace {

void expand_evaluated_leaf(TreeNode* node, std::atomic<int>* node_count, const Position& pos,
                           const ScoredMoveList& moves) {
    node->expand_from_scored_moves(node_count, pos, moves);
}

// Evaluated leaves are expanded by the tree; set once, before any search.
const bool leaf_expander_set = (NeuralNet::leaf_expander = expand_evaluated_leaf, true);

}  // namespace

void search_thread_init() {
    NeuralNet::get();
    OpenCLEngine::get()->init_thread();
}

// The thread's ThreadData goes with the thread.
void search_thread_exit() {}

bool search_thread_can_queue() { return OpenCLEngine::get()->can_queue(); }

void search_wait_idle() { OpenCLEngine::get()->wait_idle(); }

void network_expand_root(std::atomic<int>* node_count, const Position& pos, TreeNode& node) {
    node.expand_from_scored_moves(node_count, pos, NeuralNet::get()->get_scored_moves(pos, 2));
}

void network_expand_leaf(std::atomic<int>* node_count, const Position& pos, TreeNode& node) {
    NeuralNet::get()->request_evaluation(node_count, pos, &node);
}

int search_book_move(const Position& pos) { return choose_book_move(pos); }
