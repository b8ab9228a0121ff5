#pragma once

#include <string>
#include <vector>

#include "board/board.h"

// Vertex of a point written as "d4" (column letter without "i", row from 1).
inline int point(const Board& b, const std::string& text) {
    int x = text[0] - 'a';
    if (text[0] > 'i') x--;
    const int y = std::stoi(text.substr(1)) - 1;
    return b.vertex_of(x, y);
}

// A board from rows written top row first: 'X' black, 'O' white, anything
// else empty. Stones are placed row by row from the top.
inline Board board_from_rows(const std::vector<std::string>& rows) {
    Board b;
    const int n = static_cast<int>(rows.size());
    b.reset(n);
    for (int r = 0; r < n; r++) {
        for (int x = 0; x < n; x++) {
            const char ch = rows[r][x];
            if (ch == 'X') b.place_stone(black, b.vertex_of(x, n - 1 - r));
            if (ch == 'O') b.place_stone(white, b.vertex_of(x, n - 1 - r));
        }
    }
    return b;
}

// Places stones given as point texts.
inline void place_all(Board& b, int colour, const std::vector<std::string>& points) {
    for (const auto& p : points) b.place_stone(colour, point(b, p));
}

inline std::vector<int> empty_list(const Board& b) {
    return std::vector<int>(b.empty_points, b.empty_points + b.empty_count);
}
