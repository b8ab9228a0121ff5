#pragma once

#include "board/game.h"
#include "network/network_settings.h"
#include "search/search_settings.h"

// What the GTP commands act on: the one game and the settings the command
// line gave. The entry makes it and keeps it until the process ends.
struct Engine {
    Game game;
    SearchSettings search;
    NetworkSettings network;
};
