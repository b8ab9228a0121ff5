#pragma once

#include <string>
#include <vector>

#include "board/position.h"

// A position with the value a long search gave it: the moves from the empty
// board that reach it, and black's chance of winning.
struct BalanceTarget {
    int index = 0;  // the position's number in the run that made it
    int size = 19;
    float komi = 7.5f;
    std::vector<int> moves;  // vertices, alternating from black; pass_move for a pass
    float black_value = 0.5f;
    int visits = 0;  // of the search that gave the value
};

// A targets file: '#' lines name the settings that made it, then one
// position a line:
//   INDEX SIZE KOMI BLACK_VALUE VISITS MOVE...
// with GTP vertices ("d4", "pass"), alternating from black.
std::string format_target(const BalanceTarget& target);
// False when the line holds no position (a comment, an empty line) or
// cannot be read.
bool parse_target(const std::string& line, BalanceTarget& target);

// Every position of the files, in file order. Raises std::runtime_error
// naming a file that cannot be read or a line that is not a position.
std::vector<BalanceTarget> read_targets(const std::vector<std::string>& files);

// The position after the moves; false when a move is not legal there.
bool replay_target(const BalanceTarget& target, GamePosition& pos);
