#pragma once

#include <bitset>

#include "board/board.h"
#include "board/position.h"

class Game;
class OwnershipStats;
struct DrawLog;

using VertexSet = std::bitset<max_vertices>;

// The result of one random game played to its end.
class Playout {
public:
    Playout();

    // Plays pos out in place: until four consecutive passes (four_passes) or
    // two, 2*N*N playout moves, or, with mercy_stop, a large stone lead. The
    // moves of the game before the playout do not count.
    // Scores by area with komi plus handicap and adds the final ownership
    // to ownership.
    void run(Position& pos, bool four_passes, bool mercy_stop, OwnershipStats& ownership);
    // The end-of-game judgement's playout: four passes, no mercy stop, and
    // the moves of play_judgement_move, which keep seki standing.
    void run_judgement(Position& pos, OwnershipStats& ownership);
    // The search's playout (two passes, mercy stop), adding the draws of
    // every move to log.
    void run_logged(Position& pos, OwnershipStats& ownership, DrawLog& log);

    bool valid;
    float normalized_score;  // score / (N*N)
    float score;             // area - komi - handicap, black positive
    VertexSet black_first_moves;  // first plays of the first 30 moves
    VertexSet white_first_moves;
};

// Share of count playouts (four passes, no mercy) won by the side to move,
// a jigo counting one half; the playouts feed ownership. The mean score goes
// to *mean_score when given.
float mc_win_rate(const Position& pos, int count, OwnershipStats& ownership, float* mean_score = nullptr);

// The bench command: 100,000 policy games on the game's own position, rates
// on standard error; leaves the game cleared.
void playout_benchmark(Game& game);

// Black stones and black one-point eyes of a finished position.
VertexSet black_ownership(const Board& board);

// d = black stones - int(handicap + komi) - white stones + 1; playouts stop
// when |d| reaches N*N/3.
int mercy_value(const Position& pos);
