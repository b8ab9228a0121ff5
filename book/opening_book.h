#pragma once

#include <cstdint>
#include <unordered_map>

class Position;

// The compiled-in opening book: canonical position key to the number of
// games that reached the position and went on from it. Read-only.
extern const std::unordered_map<uint64_t, int>& book_data;

// A book move for the side to move, drawn with a chance proportional to the
// count of the position it leads to; -1 when the book knows none. Writes one
// line on standard error when it finds a move.
int choose_book_move(const Position& position);

// The same with another table.
int choose_book_move(const Position& position, const std::unordered_map<uint64_t, int>& book);
