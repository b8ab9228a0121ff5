#pragma once

#include <string>
#include <vector>

#include "board/clock.h"
#include "board/position.h"

// The game: the current position, the positions after each earlier move, and
// the clock.
class Game : public GamePosition {
public:
    Game();

    void init(int size);
    void clear_board();
    void set_time_control(int main_time, int byo_time, int byo_stones, int byo_periods);
    void set_komi(float komi);
    // Plays and records a move; false, with nothing changed, once the game
    // has max_moves() moves.
    bool play(int colour, int vertex);
    bool play_text_move(const std::string& colour, const std::string& vertex);
    int max_moves() const { return moves_per_point * size * size; }
    bool move_limit_reached() const { return move_number >= max_moves(); }
    bool undo();
    bool forward();
    void restart_history();
    // No stone on the board and no move played: handicap stones may go on.
    bool at_start() const;
    // At least two handicap stones and fewer than the board's points.
    bool valid_handicap_count(int stones) const { return stones >= 2 && stones < size * size; }
    bool valid_fixed_handicap(int stones) const;
    bool set_fixed_handicap(int stones);
    // Black stones on the given distinct empty points, each an ordinary move;
    // false, with nothing changed, unless at_start and the count is valid.
    bool set_free_handicap(const std::vector<int>& vertices);
    int place_grid_handicap(int stones);
    void set_handicap(int stones);

    // Bounds the history's memory whatever a controller sends.
    static constexpr int moves_per_point = 10;

    std::vector<GamePosition> history;
    Clock clock;
};
