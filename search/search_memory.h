#pragma once

#include "playout/ownership.h"
#include "search/node_pool.h"
#include "search/transposition_table.h"

// What the searches of one game share; whoever plays the game owns it (the
// front end's Engine, from start-up to exit). The transposition table
// outlives each search and is cleared when a new game starts; the ownership
// statistics are cleared by each search, fed by its playouts and read by its
// feature priors and by later questions about the position (influence).
// The node pool keeps the storage of the trees from one search to the next,
// so that searches after the first allocate nothing for their nodes.
struct SearchMemory {
    TranspositionTable transposition;
    OwnershipStats ownership;
    NodePool nodes;
};
