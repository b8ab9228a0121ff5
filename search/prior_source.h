#pragma once

#include <atomic>

#include "board/position.h"

class TreeNode;

// Where the search takes the priors of new nodes from: the network or the
// feature model.
class PriorSource {
public:
    virtual ~PriorSource() = default;

    // Gets the calling thread ready before it searches.
    virtual void start_thread() {}
    // False while the calling thread may not start another expansion.
    virtual bool can_expand() { return true; }
    // Gives node its children, now or when an evaluation completes; root is
    // true for the root of a decision.
    virtual void expand(TreeNode& node, std::atomic<int>* node_count, const Position& pos, bool root) = 0;
    // Returns once no expansion is pending anywhere.
    virtual void wait_idle() {}
};
