#include "search/network_priors.h"

#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "search/tree_node.h"

EvalCache& network_eval_cache() {
    static EvalCache* const cache = new EvalCache();
    return *cache;
}

void NetworkPriors::start_thread() {
    NeuralNet::get();
    OpenCLEngine::get()->init_thread();
}

bool NetworkPriors::can_expand() { return OpenCLEngine::get()->can_queue(); }

void NetworkPriors::expand(TreeNode& node, std::atomic<int>* node_count, const Position& pos, bool root) {
    EvalCache* cache = &network_eval_cache();
    if (root) {
        node.expand_from_scored_moves(node_count, pos, NeuralNet::get()->get_scored_moves(pos, 2, cache));
        return;
    }
    NeuralNet::get()->request_evaluation(
        pos,
        [&node, node_count](const Position& evaluated, const ScoredMoveList& moves) {
            node.expand_from_scored_moves(node_count, evaluated, moves);
        },
        cache);
}

void NetworkPriors::wait_idle() { OpenCLEngine::get()->wait_idle(); }
