#pragma once

class Game;
class PriorSource;
struct SearchMemory;
struct SearchSettings;

// Places up to n black handicap stones on an empty board: the star points,
// then the open-area grid, then where searches for black would play. White
// moves next when a stone was placed; the handicap count is the stones
// actually placed. False, with nothing changed, when the game has begun or
// n is not a valid handicap count.
bool place_free_handicap(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors, int n);
