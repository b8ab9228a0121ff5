#pragma once

#include <string>
#include <vector>

#include "board/position.h"
#include "unit/board/board_setup.h"

// A position from rows written top row first ('X' black, 'O' white), the
// stones played in reading order, then side to move set.
inline GamePosition position_from_rows(const std::vector<std::string>& rows, int to_move) {
    GamePosition p;
    const int n = static_cast<int>(rows.size());
    p.init(n, 7.5f);
    for (int r = 0; r < n; r++) {
        for (int x = 0; x < n; x++) {
            const char ch = rows[r][x];
            if (ch == 'X' || ch == 'O') p.play_move(ch == 'X' ? black : white, p.vertex_of(x, n - 1 - r));
        }
    }
    p.to_move = to_move;
    return p;
}
