#pragma once

#include <vector>

#include "board/position.h"

class OwnershipStats;

// The end-of-game judgement (final_score, final_status_list, a record's
// result), a function of the position: the strings of which a stone
// survives fewer than half of 256 judgement playouts (four passes, no
// mercy, seki left standing) from pos, drawn from a fixed seed; indexed by
// vertex. The playouts feed ownership.
std::vector<bool> dead_stones(const Position& pos, OwnershipStats& ownership);

// Area score from black's side after removing the dead stones, with komi
// and the handicap count.
float final_score(const Position& pos, OwnershipStats& ownership);

// The score the search's pass decision reads: as final_score, but the dead
// stones come from 256 of the search's own playouts, which can fill a
// shared liberty of a seki of strings under six stones and so count such a
// seki as dead stones. Kept apart from the judgement so that mending the
// judgement leaves play as it was.
float pass_decision_score(const Position& pos, OwnershipStats& ownership);
