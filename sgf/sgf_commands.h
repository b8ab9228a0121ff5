#pragma once

#include <limits>
#include <string>

#include "sgf/sgf_writer.h"

class Game;

// Moves loaded when loadsgf names no move number: the whole main line.
constexpr int loadsgf_default_moves = std::numeric_limits<int>::max();

// Replaces the game with the first game of the file, after at most `moves`
// main-line moves; the clock keeps its settings and starts afresh. Raises
// std::runtime_error with the reader's message and leaves the game untouched
// when the record is refused; only the moves loaded are checked.
void load_sgf_game(Game& game, const std::string& file_name, int moves);

// Writes the game's record to the file. Raises std::runtime_error("cannot
// write file") when it cannot be written whole; a file that was there stays
// as it was, and no partial file is left. A regular file is replaced by a
// new one written beside it; a device or a pipe is written in place.
void save_sgf_game(const Game& game, const std::string& file_name, const PositionScore& score);
