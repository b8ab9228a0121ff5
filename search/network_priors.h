#pragma once

#include "network/eval_cache.h"
#include "search/prior_source.h"

// Priors from the network: the root averaged over the 8 symmetries on the
// calling thread, other nodes by an evaluation under one random symmetry
// that expands them when it completes. Every evaluation goes through
// network_eval_cache().
class NetworkPriors : public PriorSource {
public:
    void start_thread() override;
    bool can_expand() override;
    void expand(TreeNode& node, std::atomic<int>* node_count, const Position& pos, bool root) override;
    void wait_idle() override;
};

// The evaluations of every search of the process, made on first use and
// never cleared: the key is the whole network input, and the weights do not
// change while the process runs.
EvalCache& network_eval_cache();
