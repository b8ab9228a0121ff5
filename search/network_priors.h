#pragma once

#include "search/prior_source.h"

// Priors from the network: the root averaged over the 8 symmetries on the
// calling thread, other nodes by an evaluation under one random symmetry
// that expands them when it completes.
class NetworkPriors : public PriorSource {
public:
    void start_thread() override;
    bool can_expand() override;
    void expand(TreeNode& node, std::atomic<int>* node_count, const Position& pos, bool root) override;
    void wait_idle() override;
};
