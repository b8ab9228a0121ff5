#pragma once

#include <functional>

#include "board/position.h"
#include "board/scored_move.h"

// Takes the scored moves of a position: the children a node gets, pass
// included, each with its prior.
using MovesScored = std::function<void(const Position& pos, ScoredMoveList moves)>;

// Where the search takes the priors of new nodes from: the network or the
// feature model. The front end chooses one and hands it to every search.
class PriorSource {
public:
    virtual ~PriorSource() = default;

    // True when the priors are the network's move probabilities, which the
    // selection and the obvious-move rule read as such.
    virtual bool from_network() const { return false; }
    // Gets the calling thread ready before it searches.
    virtual void start_thread() {}
    // False while the calling thread may not start another expansion.
    virtual bool can_expand() { return true; }
    // Hands the scored moves of pos to done, now or when an evaluation
    // completes; root is true for the root of a decision.
    virtual void score_moves(const Position& pos, bool root, const MovesScored& done) = 0;
    // Returns once no evaluation is pending anywhere.
    virtual void wait_idle() {}
};
