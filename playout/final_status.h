#pragma once

#include <string>

class Game;

// The reply of final_status_list: one line per string of the requested
// status (alive or dead), sorted, joined by line feeds.
std::string final_status_text(const Game& game, bool alive);
