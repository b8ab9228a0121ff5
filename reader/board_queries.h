#pragma once

#include <vector>

#include "board/board.h"

// Read-only board queries of the tactical reader. Result lists are cleared
// and filled (string_stones appends); scratch sets live inside each call.

// Appends the stones of the string at stone: the id stone first, then ring
// order.
void string_stones(const Board& board, int stone, std::vector<int>& out);

// Appends the id of the string at stone and of every string linked to it
// (sharing a liberty with three or more own neighbours, or two liberties),
// depth first, skipping ids the list already holds.
void linked_strings(const Board& board, std::vector<int>& ids, int stone);

// The stones of every string linked_strings finds from stone, string after
// string; ids is left holding those strings' ids.
void group_stones(const Board& board, int stone, std::vector<int>& ids, std::vector<int>& out);

// The points, then the empty neighbours of each of them (repeats kept).
void with_empty_neighbours(const Board& board, const std::vector<int>& points,
                           std::vector<int>& out);

// The stones of the strings opposing the first point's colour with at most
// 3 liberties that touch a point, diagonals included, by ascending id.
void weak_enemy_stones(const Board& board, const std::vector<int>& points,
                       std::vector<int>& out);

// Whether the empty point is a true eye of colour, with a stone of that
// colour assumed at assumed and an opposing stone at blocked (-1 for none).
// A point that holds an assumed stone is no eye.
bool is_true_eye(const Board& board, int assumed, int colour, int point, int blocked = -1);

// How many liberties of the string at stone are true eyes: 0, 1 or 2.
int count_eye_liberties(const Board& board, int assumed, int stone, int blocked = -1);

// Whether the string with id string is in atari, not of the side to move,
// and has a stone next to vertex.
bool atari_string_touches(const Board& board, int vertex, int string);
