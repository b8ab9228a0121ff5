#pragma once

#include "network/eval_cache.h"
#include "search/prior_source.h"

// Priors from the network: the root averaged over the 8 symmetries on the
// calling thread, other nodes by an evaluation under one random symmetry
// whose moves are handed on when it completes. Every evaluation goes
// through network_eval_cache().
class NetworkPriors : public PriorSource {
public:
    bool from_network() const override { return true; }
    void start_thread() override;
    bool can_expand() override;
    void score_moves(const Position& pos, bool root, const MovesScored& done) override;
    void wait_idle() override;
};

// The network's scored points that may become children: not the ko point,
// not an own eye, not suicide; then the pass at prior 0.
ScoredMoveList network_candidates(const Position& pos, const ScoredMoveList& scored);

// The evaluations of every search of the process, made on first use and
// never cleared: the key is the whole network input, and the weights do not
// change while the process runs.
EvalCache& network_eval_cache();
