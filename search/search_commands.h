#pragma once

#include <functional>

class Game;
class PriorSource;
struct SearchMemory;
struct SearchSettings;

// What the GTP search commands do besides reading arguments and replying;
// every search shares the game's memory and takes the priors given.

// genmove (no flags) and kgs-genmove_cleanup (avoid_pass_flag, the flags of
// TreeSearch::think): searches for colour, plays the answer, hands it to
// reply (a point, pass_move or resign_move) and frees the tree only then, so
// that the reply does not wait for it.
int search_and_play(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors,
                    int colour, int flags, const std::function<void(int move)>& reply = nullptr);

// kgs-genmove_cleanup: forget the consecutive passes before its search.
void clear_pass_count(Game& game);

// After the reply of genmove and time_left: ponders until the next command
// arrives, unless pondering is off or the last move was a resignation.
void ponder_after_reply(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors);

// go: one move for the side to move, its text on standard error.
void go_command(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors);

// auto: moves for the side to move until two passes or a resignation.
void auto_command(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors);
