#pragma once

#include <string>

#include "board/board.h"

// Vertex of a move text such as "d4" on a board of the given size.
inline int vertex_at(int size, const std::string& text) {
    int column = text[0] - 'a';
    if (text[0] > 'i') column--;
    const int row = std::stoi(text.substr(1));
    return row * (size + 2) + column + 1;
}
