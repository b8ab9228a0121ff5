#include "board/board.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "board/diag.h"

namespace {

// Column letters skip "i"; columns past 25 go on in upper case.
char column_letter(int x) {
    if (x >= 25) {
        const int k = x - 25;
        return static_cast<char>('A' + k + (k >= 8));
    }
    return static_cast<char>('a' + x + (x >= 8));
}

void append_column_letters(std::string& text, int size) {
    for (int x = 0; x < size; x++) {
        text += column_letter(x);
        text += ' ';
    }
}

}  // namespace

bool is_star_point(int size, int index) {
    if (size % 2 == 0 || size < 9) return false;
    const int d = size >= 13 ? 3 : 2;
    auto on_line = [&](int k) { return k == d || k == size / 2 || k == size - 1 - d; };
    return on_line(index / size) && on_line(index % size);
}

std::string Board::vertex_to_text(int vertex) const {
    if (vertex == pass_move) return "pass";
    if (vertex == resign_move) return "resign";
    if (vertex < 0 || vertex >= num_vertices || squares[vertex] == off_board) return "error";
    const int x = vertex % (size + 2) - 1;
    const int row = vertex / (size + 2);
    return column_letter(x) + std::to_string(row);
}

int Board::text_to_vertex(const std::string& text) const {
    if (text.size() < 2) return 0;
    const unsigned char letter = text[0];
    if (!std::islower(letter) || letter == 'i' || !std::isdigit(static_cast<unsigned char>(text[1]))) {
        return 0;
    }
    const int column = letter < 'i' ? letter - 'a' : letter - 'a' - 1;
    // Characters after the row's digits are ignored (d4x is d4).
    const long row = std::strtol(text.c_str() + 1, nullptr, 10);
    if (row < 1 || row > size || column >= size) return 0;
    return static_cast<int>(row) * (size + 2) + column + 1;
}

std::string Board::diagram_text(int marked) const {
    std::string text = "\n   ";
    append_column_letters(text, size);
    text += "\n";
    char number[16];
    for (int r = size; r >= 1; r--) {
        const int y = r - 1;
        std::snprintf(number, sizeof number, "%2d", r);
        text += number;
        text += marked == vertex_of(0, y) ? '(' : ' ';
        for (int x = 0; x < size; x++) {
            const int v = vertex_of(x, y);
            const int sq = squares[v];
            if (sq == black) {
                text += 'X';
            } else if (sq == white) {
                text += 'O';
            } else {
                text += is_star_point(size, y * size + x) ? '+' : '.';
            }
            if (marked == v) {
                text += ')';
            } else if (x < size - 1 && marked == v + 1) {
                text += '(';
            } else {
                text += ' ';
            }
        }
        std::snprintf(number, sizeof number, "%2d\n", r);
        text += number;
    }
    text += "   ";
    append_column_letters(text, size);
    text += "\n\n";
    return text;
}

void Board::print(int marked) const { diag_printf("%s", diagram_text(marked).c_str()); }

std::string Board::stones_text() const {
    std::string text;
    for (int x = 0; x < size; x++) {
        for (int y = 0; y < size; y++) {
            const int v = vertex_of(x, y);
            if (squares[v] == black || squares[v] == white) {
                text += vertex_to_text(v);
                text += ' ';
            }
        }
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string Board::string_text(int vertex) const {
    const int start = string_id[vertex];
    std::string text;
    for_each_stone(start, [&](int p) {
        text += vertex_to_text(p);
        text += ' ';
    });
    text.pop_back();
    return text;
}
