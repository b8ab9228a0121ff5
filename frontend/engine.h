#pragma once

#include "board/game.h"
#include "search/search_memory.h"
#include "search/search_settings.h"

// What the GTP commands act on: the one game, the settings the command line
// gave and the memory the game's searches share. The entry makes it and
// keeps it until the process ends.
struct Engine {
    Game game;
    SearchSettings search;
    SearchMemory memory;
};
