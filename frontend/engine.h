#pragma once

#include "board/game.h"
#include "search/prior_sources.h"
#include "search/search_memory.h"
#include "search/search_settings.h"

// What the GTP commands act on: the one game, the settings the command line
// gave, the memory the game's searches share and their prior sources. The
// entry makes it and keeps it until the process ends.
struct Engine {
    Game game;
    SearchSettings search;
    SearchMemory memory;
    PriorSources sources{memory};

    // The priors of the next search of the game.
    PriorSource& priors() { return sources.for_search(search, game.size); }
};
