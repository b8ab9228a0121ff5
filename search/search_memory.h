#pragma once

#include "playout/ownership.h"
#include "search/transposition_table.h"

// What the searches of one game share; whoever plays the game owns it (the
// front end's Engine, from start-up to exit). The transposition table
// outlives each search and is cleared when a new game starts; the ownership
// statistics are cleared by each search, fed by its playouts and read by its
// feature priors and by later questions about the position (influence).
struct SearchMemory {
    TranspositionTable transposition;
    OwnershipStats ownership;
};
