#pragma once

#include <functional>
#include <string>

class Board;
class Game;
class Position;

// The score from black's side that the record's result is written from.
using PositionScore = std::function<float(const Position& end)>;

// The game as one SGF record: the root with the game information and the
// result (a resignation, or score of the last position), the setup stones of
// its first position with the free handicap stones placed on it, and the
// moves up to the current one. The game is not changed.
std::string game_to_sgf(const Game& game, const PositionScore& score);

// Point text of a vertex on the board: column letter, then the row counted
// from the top. A pass is "tt" up to 19x19 and empty on larger boards.
std::string vertex_to_sgf(const Board& board, int vertex);
